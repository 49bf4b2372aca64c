// controls: the form controls the Settings pages use (a select, a segmented control, a
// switch and a check box). The select, the switch and the check box are the form controls'
// own; the segmented control is drawn plainly, keeping the element ids the pages and their
// tests know, and takes the kit's keys. Each is a builder made anew every frame with an
// element id, the value in force and a change handler; a disabled control does not change.
#pragma once

#include "ui/icons/icon_name.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::settings::controls {

using Changed = std::function<void(std::string const& value, gui::Window&, gui::App&)>;
using Toggled = std::function<void(bool on, gui::Window&, gui::App&)>;

struct Option {
    std::string value, label;
    std::optional<zorv_ui::icons::IconName> icon;
};

// The form controls' select: a trigger showing the chosen label, a Tab stop whose keys and
// press open its menu above the page, move the highlight and pick; picking one closes the
// menu and reports its value. Its menu's rows are "option" with their index.
struct Select {
    std::string id;
    std::vector<Option> options;
    std::string value;
    std::optional<float> width;  // px; none: at least 150 px
    bool fill = false;           // fills its parent
    Changed on_change;
    std::string name = {};       // what a screen reader calls it (the row's label); its value is the shown label

    gui::Div render(gui::Window& window, gui::App& app) &&;
};

// One segment per option, the one in force marked; its segments are "<id>-<value>". The
// row is one Tab stop, ringed while the keyboard brought focus there, whose Left and Right,
// Home and End choose another option; the segments take the pointer only.
struct Segmented {
    std::string id;
    std::vector<Option> options;
    std::string value;
    bool disabled = false;
    Changed on_change;
    std::string name = {};  // what a screen reader calls the group

    gui::Div render(gui::Window& window, gui::App& app) &&;
};

struct Switch {
    std::string id;
    std::string label;
    bool on = false;
    bool disabled = false;
    Toggled on_change;

    gui::Div render(gui::Window& window, gui::App& app) &&;
};

struct Checkbox {
    std::string id;
    std::string label;
    bool checked = false;
    bool disabled = false;
    Toggled on_change;

    gui::Div render(gui::Window& window, gui::App& app) &&;
};

}
