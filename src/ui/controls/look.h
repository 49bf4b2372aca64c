// look: small pieces every drawn control shares: its handler type, whether its focus
// ring shows, text sizes rounded to half pixels, and the blend of two colours.
#pragma once

#include "ui/kit/style.h"

#include "gui/element.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zorv_ui::controls {

using kit::Theme;

// A caller's handler, shared by every listener of one frame that may call it.
template <class Value>
using Handler = std::shared_ptr<std::function<void(Value const&, gui::Window&, gui::App&)> const>;

template <class Value, class F>
Handler<Value> handler(F&& f) {
    return std::make_shared<std::function<void(Value const&, gui::Window&, gui::App&)> const>(std::forward<F>(f));
}

// The handle holds the window's focus and the last input came from the keyboard.
bool keyboard_focused(gui::Window const& window, gui::FocusHandle handle);

inline gui::Shadow focus_ring(Theme const& theme) { return gui::Shadow{Theme::focus_ring(theme), {}, 0, 3, false}; }

// `v` rounded to the nearest half pixel, halves away from zero.
inline float half_px(float v) { return kit::round_half_away(v * 2) / 2; }

// The body size scaled by num / 13, to the nearest half pixel (12.5 of 13 gives 12.5 px).
inline float body_part(Theme const& theme, float num) { return half_px(theme.text_scale[2] * num / 13); }

// The value for the theme's density: compact, regular or roomy.
template <class T>
T by_density(Theme const& theme, T compact, T regular, T roomy) {
    switch (theme.density) {
    case zorv_core::theme::Density::Compact: return compact;
    case zorv_core::theme::Density::Roomy: return roomy;
    default: return regular;
    }
}

// The small medium-weight label above a control: `ink2`, or `faint` while disabled.
gui::Div caption(std::string const& label, bool disabled, Theme const& theme);

// The control's row under its caption when it has a label, else the row alone; `full`
// stretches the row, and the column holding it, to the width they are given.
gui::Div labelled(gui::Div row, std::optional<std::string> const& label, bool disabled, bool full, Theme const& theme);

// For the next frame's input: pointer moves anywhere in the window go to `drag` while the
// primary button is held, and end the gesture with `release` once it is not; the primary
// button coming up drags to where it came up, then releases.
void follow_drag(gui::Window& window, std::function<void(gui::Point, gui::Window&, gui::App&)> drag,
                 std::function<void(gui::Window&, gui::App&)> release);

// from + (to - from) x t, channel by channel in straight RGBA.
gui::Hsla blend(gui::Hsla from, gui::Hsla to, float t);

// The colour with its alpha multiplied.
inline gui::Hsla faded(gui::Hsla c, float times) { return c.with_alpha(c.a * times); }

}
