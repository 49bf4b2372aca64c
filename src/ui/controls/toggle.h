// toggle: the on/off controls, Checkbox (a rounded box that shows a heavy check when
// ticked) and Switch (a track with a knob that slides on a critically damped spring).
// Both are builders made afresh every frame from the caller's value; a primary click or
// Space reports the opposite of the value drawn, and the caller draws the new one. What
// lasts lives under the control's id: its focus handle and, for a switch, the spring.
#pragma once

#include "ui/controls/look.h"

#include "gui/clock.h"

#include <optional>
#include <string>

namespace zorv_ui::controls {

namespace toggle {

struct Props {
    std::string id;
    bool checked = false;
    std::optional<std::string> label;
    // What a screen reader calls a toggle drawn without a label (the label names it otherwise).
    std::optional<std::string> name;
    bool disabled = false;
    Handler<bool> on_change;
};

enum class Look { Box, Switch };

gui::Div render(Props props, Look look, gui::Window& window, gui::App& app);

// A critically damped spring: stiffness 1600, damping 80, mass 1.
struct Spring {
    double value = 0;
    double velocity = 0;
    double target = 0;
    gui::Instant at;
    bool resting = true;

    // Moves on to `now` toward `goal`; gives the value to draw.
    double advance(double goal, gui::Instant now);
};

}

struct Checkbox {
    toggle::Props props;

    Checkbox(std::string id, bool checked) { props.id = std::move(id); props.checked = checked; }
    Checkbox&& label(std::string text) && { props.label = std::move(text); return std::move(*this); }
    Checkbox&& disabled(bool on = true) && { props.disabled = on; return std::move(*this); }
    template <class F>
    Checkbox&& on_change(F&& f) && { props.on_change = handler<bool>(std::forward<F>(f)); return std::move(*this); }
    gui::Div into_any_element(gui::Window& window, gui::App& app) && {
        return toggle::render(std::move(props), toggle::Look::Box, window, app);
    }
};

struct Switch {
    toggle::Props props;

    Switch(std::string id, bool checked) { props.id = std::move(id); props.checked = checked; }
    Switch&& label(std::string text) && { props.label = std::move(text); return std::move(*this); }
    Switch&& name(std::string text) && { props.name = std::move(text); return std::move(*this); }
    Switch&& disabled(bool on = true) && { props.disabled = on; return std::move(*this); }
    template <class F>
    Switch&& on_change(F&& f) && { props.on_change = handler<bool>(std::forward<F>(f)); return std::move(*this); }
    gui::Div into_any_element(gui::Window& window, gui::App& app) && {
        return toggle::render(std::move(props), toggle::Look::Switch, window, app);
    }
};

}
