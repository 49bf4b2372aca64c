// drop_zone: a laid-out box that takes files dragged onto it from other programs. While
// such files are over it, it is highlighted (accent-soft fill, accent border); a drop
// hands their paths to the caller once, in the order the framework gives them. It filters
// and keeps nothing: which files are taken is the caller's business. Without a handler it
// looks the same but takes no drag or drop.
#pragma once

#include "ui/kit/layout.h"

#include "gui/element.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorv_ui::kit {

using DropHandler = std::shared_ptr<std::function<void(std::vector<std::string> const&, gui::Window&, gui::App&)> const>;

struct DropZone {
    std::vector<gui::Element> children;
    std::string id = "drop-zone";  // the framework keeps the drag-over state under it
    DropHandler drop;
    Layout layout;

    DropZone on_drop(std::function<void(std::vector<std::string> const&, gui::Window&, gui::App&)> f) &&;
    DropZone child(gui::Element e) && { children.push_back(std::move(e)); return std::move(*this); }

    gui::Div render(gui::Window& window, gui::App& app) &&;
};

}
