/*
 * Gives the controls their shared drawing and input helpers: the focus test, captions and labelled
 * rows, drag tracking and colour blending. They keep no state between calls; follow_drag hands its
 * callbacks to the window's listeners.
 */
#include "ui/controls/look.h"

#include "ui/kit/text.h"

#include "gui/window.h"

namespace zorv_ui::controls {

bool keyboard_focused(gui::Window const& window, gui::FocusHandle handle) {
    return window.is_focused(handle) && window.last_input_source() == gui::InputSource::Keyboard;
}

gui::Div caption(std::string const& label, bool disabled, Theme const& theme) {
    auto text = kit::Text::make(label);
    text.variant = kit::TextVariant::Small;
    text.weight = kit::Weight::Medium;
    text.tone = disabled ? kit::ToneName::Faint : kit::ToneName::Ink2;
    return text.render(theme);
}

gui::Div labelled(gui::Div row, std::optional<std::string> const& label, bool disabled, bool full, Theme const& theme) {
    if (full)
        row = std::move(row).w(gui::percent(100));
    if (!label)
        return row;
    auto column = gui::div().flex().flex_col().gap(6 * theme.scale).child(caption(*label, disabled, theme)).child(std::move(row));
    if (full)
        column = std::move(column).w(gui::percent(100));
    return column;
}

void follow_drag(gui::Window& window, std::function<void(gui::Point, gui::Window&, gui::App&)> drag,
                 std::function<void(gui::Window&, gui::App&)> release) {
    // A move without the left button means its release went unseen, so the gesture ends here. Each
    // such move calls release, which may therefore run more than once.
    window.on_mouse_event([drag, release](gui::MouseMoveEvent const& e, gui::Window& w, gui::App& app) {
        if (e.pressed_button == gui::MouseButton::Left)
            drag(e.position, w, app);
        else
            release(w, app);
    });
    window.on_mouse_up([drag, release](gui::MouseUpEvent const& e, gui::Window& w, gui::App& app) {
        if (e.button != gui::MouseButton::Left)
            return;
        // The final position goes to drag first, so release finds the value already up to date.
        drag(e.position, w, app);
        release(w, app);
    });
}

// Mixing in RGBA avoids passing through the hues between the two colours. t is not clamped; alpha
// 0.2 to 0.6 at t 0.25 gives 0.3.
gui::Hsla blend(gui::Hsla from, gui::Hsla to, float t) {
    auto const a = gui::to_rgba(from), b = gui::to_rgba(to);
    auto const mix = [t](float x, float y) { return x + (y - x) * t; };
    return gui::from_rgba({mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)});
}

}
