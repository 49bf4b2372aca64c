// containers: what an app puts around its content. Page (the app's screen: a header with
// the app's tile, title, subtitle, the way back and actions, over a scrolling body), Card
// (a bordered section with an optional header line), List (rows with dividers between them) and Scroll (a scrolling
// area whose position is kept under its id, optionally following its end: see follow.h).
// Each takes a Layout and applies parts of it to its own boxes.
#pragma once

#include "ui/kit/button.h"
#include "ui/kit/follow.h"
#include "ui/kit/layout.h"
#include "ui/kit/pages.h"

#include "gui/element.h"
#include "gui/scroll.h"
#include "gui/variable_list.h"

#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

namespace zorv_ui::kit {

struct PageApp {
    std::string colour;  // an app colour name
    icons::IconName icon = icons::IconName::Grid;
};

// The bounds (window coordinates) of a page's visible scroll area, written every frame.
using BoundsCell = std::shared_ptr<std::optional<gui::Bounds>>;

struct Page {
    std::vector<gui::Element> children;
    std::optional<std::pair<WayBack, StepHandler>> way_back_trail;
    std::string id = "page";  // the body's scroll handle lives under it
    std::optional<std::string> title_text, subtitle_text;
    std::optional<PageApp> app_tile;
    std::optional<gui::Element> actions_element;  // drawn deferred, on top
    BoundsCell body_bounds_cell;
    std::pair<float, float> shift{0, 1};  // the body's offset (px) and opacity: the page slide
    std::optional<gui::ScrollHandle> handle;
    Layout layout;
    float bottom_room = 0;  // px added below the body's bottom padding

    Page app(std::string colour, icons::IconName icon) && { app_tile = PageApp{std::move(colour), icon}; return std::move(*this); }
    Page title(std::string t) && { title_text = std::move(t); return std::move(*this); }
    Page subtitle(std::string t) && { subtitle_text = std::move(t); return std::move(*this); }
    Page actions(gui::Element e) && { actions_element = std::move(e); return std::move(*this); }
    Page way_back(WayBack trail, StepHandler handler) && { way_back_trail = std::pair{std::move(trail), std::move(handler)}; return std::move(*this); }
    Page scroll_handle(gui::ScrollHandle h) && { handle = std::move(h); return std::move(*this); }
    Page body_bounds(BoundsCell cell) && { body_bounds_cell = std::move(cell); return std::move(*this); }
    Page child(gui::Element e) && { children.push_back(std::move(e)); return std::move(*this); }

    gui::Div render(gui::Window& window, gui::App& app) &&;
};

namespace containers {

struct Card {
    std::vector<gui::Element> children;
    std::optional<std::string> element_id;
    std::optional<std::string> title, subtitle;
    PressHandler press;
    Layout layout;

    Card id(std::string id) && { element_id = std::move(id); return std::move(*this); }
    Card child(gui::Element e) && { children.push_back(std::move(e)); return std::move(*this); }
    Card on_press(std::function<void(gui::Window&, gui::App&)> f, std::source_location at = std::source_location::current()) &&;

    gui::Div render(gui::Window& window, gui::App& app) &&;
};

}

// Rows of a long List, built only where they can be seen (gui::variable_rows): the keys
// of its rows, a builder of row i, the box that scrolls the list (none: the window), and
// the rows built wherever they are.
struct ListRows {
    gui::RowKeys keys;
    std::function<gui::Element(std::size_t)> row;
    std::optional<gui::ScrollHandle> enclosing;
    std::shared_ptr<gui::VariableRowsState> state;
    std::vector<std::size_t> kept = {};
};

struct List {
    std::vector<gui::Element> children;
    Layout layout;
    std::optional<ListRows> rows;  // set: in place of the children

    List child(gui::Element e) && { children.push_back(std::move(e)); return std::move(*this); }
    gui::Div render(gui::Window& window, gui::App& app) &&;
};

struct Scroll {
    std::vector<gui::Element> children;
    std::vector<std::uint64_t> keys;  // one per child added with keyed_child
    std::optional<std::pair<Following, bool>> following;  // the shared state and the app's flag
    std::string id = "scroll";
    std::optional<gui::ScrollHandle> handle;
    FollowHandler on_follow_handler;
    Layout layout;

    Scroll child(gui::Element e) && { children.push_back(std::move(e)); return std::move(*this); }
    Scroll keyed_child(std::uint64_t key, gui::Element e) && {
        keys.push_back(key);
        children.push_back(std::move(e));
        return std::move(*this);
    }
    Scroll follow(Following state, bool wanted) && {
        following = std::pair{std::move(state), wanted};
        return std::move(*this);
    }
    Scroll on_follow(std::function<void(bool, gui::Window&, gui::App&)> f) && {
        on_follow_handler = std::make_shared<std::function<void(bool, gui::Window&, gui::App&)> const>(std::move(f));
        return std::move(*this);
    }
    gui::Div render(gui::Window& window, gui::App& app) &&;
};

}
