// button: the kit's two pressable controls, Button (a label with an optional leading icon
// and further children) and IconButton (a square holding one icon, its label shown as a
// tooltip). Both are builders made anew every frame; render() gives the framework's box.
//
// A left press on either prevents the window's default handling, so it never moves
// keyboard focus: a text field keeps its focus while the person clicks a button beside
// it. The press handler runs on a click (press and release on the box, or Enter or Space
// while it holds keyboard focus). A keyboard-reachable control keeps one focus handle per
// element id between frames, and shows the focus ring only when the last input came from
// the keyboard.
#pragma once

#include "ui/icons/icon_name.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_ui::kit {

using PressHandler = std::shared_ptr<std::function<void(gui::Window&, gui::App&)> const>;

namespace button {

struct Look {
    std::vector<gui::Shadow> shadows;
    gui::Hsla hover_fill;
    gui::Hsla pressed_fill;
    std::optional<gui::Hsla> fill;
    std::optional<gui::Hsla> border;
    Tone ink;
};

Look paint(ButtonVariant variant, Theme const& theme, bool icon_only);

// The lasting focus handle of a control, or none when the control is disabled or not
// reachable; adds the focus ring to the look when it is due.
std::optional<gui::FocusHandle> keyboard_reach(std::string const& id, bool keyboard_reachable, bool disabled, Look& look,
                                               Theme const& theme, gui::Window& window);

gui::Div surface(std::string const& id, Look const& look, bool disabled, PressHandler const& handler, float radius);

struct Metrics {
    float icon, radius_base, label_base, padding, height, gap;
};
Metrics button_metrics(ButtonSize size);
Metrics icon_button_metrics(ButtonSize size);  // icon, radius_base, height (= side)

// The element (it must have an id) with a tooltip of the text.
gui::Div tooltip(gui::Div element, std::string text);

}

namespace controls {
gui::FocusHandle keyboard_focus(std::string const& id, gui::Window& window);
}

namespace overlay {
gui::Div tooltip_bubble(std::string const& text, Theme const& theme);
}

struct Button {
    std::string id;
    std::vector<gui::Element> children;
    std::optional<std::string> label_text;
    PressHandler press;
    bool disabled = false;
    // A Tab stop with a focus ring, as buttons are on Linux desktops; false leaves it to the pointer.
    bool keyboard_reachable = true;
    ButtonSize size = ButtonSize::Md;
    ButtonVariant variant = ButtonVariant::Secondary;
    std::optional<icons::IconName> icon;
    // What a screen reader reads of it, where it is more than a button named by its label
    // (an option of a row of choices, a radio button with its checked state).
    std::optional<gui::Accessibility> access;

    static Button make(std::string id) { Button b; b.id = std::move(id); return b; }
    Button label(std::string text) && { label_text = std::move(text); return std::move(*this); }
    Button child(gui::Element e) && { children.push_back(std::move(e)); return std::move(*this); }
    Button on_press(std::function<void(gui::Window&, gui::App&)> f) && {
        press = std::make_shared<std::function<void(gui::Window&, gui::App&)> const>(std::move(f));
        return std::move(*this);
    }

    gui::Div render(gui::Window& window, gui::App& app) &&;
};

struct IconButton {
    std::string id;
    icons::IconName icon = icons::IconName::Plus;
    std::optional<std::string> label_text;  // the tooltip
    PressHandler press;
    std::optional<Tone> tone;
    bool disabled = false;
    // A Tab stop with a focus ring, as buttons are on Linux desktops; false leaves it to the pointer.
    bool keyboard_reachable = true;
    ButtonSize size = ButtonSize::Md;
    ButtonVariant variant = ButtonVariant::Ghost;

    static IconButton make(std::string id, icons::IconName icon) {
        IconButton b;
        b.id = std::move(id);
        b.icon = icon;
        return b;
    }
    IconButton label(std::string text) && { label_text = std::move(text); return std::move(*this); }
    IconButton on_press(std::function<void(gui::Window&, gui::App&)> f) && {
        press = std::make_shared<std::function<void(gui::Window&, gui::App&)> const>(std::move(f));
        return std::move(*this);
    }

    gui::Div render(gui::Window& window, gui::App& app) &&;
};

}
