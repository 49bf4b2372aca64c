// select: the drop-down select. Select is a builder made afresh every frame: a trigger
// that shows the chosen option's label and opens a menu of the options below (or above)
// it. The lasting state, Menu, is kept under the select's id: whether the menu is open,
// the highlighted row, the focus handle, the trigger's last painted bounds and the list's
// scroll position. Picking an option other than the chosen one calls the handler with its
// value; the select never keeps the value itself.
#pragma once

#include "ui/controls/look.h"
#include "ui/controls/select_menu.h"
#include "ui/icons/icon_name.h"
#include "ui/kit/mark.h"

#include "gui/scroll.h"
#include "gui/subscription.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_ui::controls {

struct SelectOption {
    std::string value;
    std::string label;
    std::optional<kit::MarkName> mark;
};

namespace select {

struct Menu {
    MenuState state;
    gui::FocusHandle focus;
    std::shared_ptr<std::optional<gui::Bounds>> trigger = std::make_shared<std::optional<gui::Bounds>>(gui::Bounds{});
    gui::ScrollHandle scroll;
    gui::Subscription blur;

    // The menu kept under `id` where the select is drawn; made closed on first ask.
    static std::shared_ptr<Menu> keyed(std::string const& id, gui::Window& window);
};

// What the handlers of one frame hold to report a pick.
struct Picking {
    std::optional<std::size_t> chosen;
    std::shared_ptr<Menu> menu;
    std::shared_ptr<std::vector<SelectOption> const> options;
    Handler<std::string> on_change;

    // One of the six keys: changes the menu, then reports a pick. False when ignored.
    bool key(Key kind, gui::Window& window, gui::App& app) const;
    void report(Outcome const& outcome, gui::Window& window, gui::App& app) const;
};

enum class Width { Natural, Fixed, Fill };

struct Select {
    std::vector<SelectOption> options;
    std::string id;
    std::optional<std::string> value;
    std::optional<std::string> placeholder;
    std::optional<std::string> label;
    // What a screen reader calls a select drawn without a label (the label names it otherwise).
    std::optional<std::string> name;
    Width width = Width::Natural;
    float fixed_width = 0;
    bool disabled = false;
    Handler<std::string> change;

    Select(std::string id_, std::vector<SelectOption> options_, std::optional<std::string> value_)
        : options(std::move(options_)), id(std::move(id_)), value(std::move(value_)) {}
    template <class F>
    Select&& on_change(F&& f) && { change = handler<std::string>(std::forward<F>(f)); return std::move(*this); }
    gui::Div into_any_element(gui::Window& window, gui::App& app) &&;
};

}

}
