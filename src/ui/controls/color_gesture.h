// color_gesture: what a colour picker keeps between frames for its gestures, and how a
// press, drag and release on the saturation-value square or the hue strip, a swatch and
// a typed hex code turn into the colours its caller hears. Live colours of a drag pass
// through `live` once a frame; the rest is reported at once by the caller of these.
#pragma once

#include "ui/controls/hsv.h"
#include "ui/controls/per_frame.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv_ui::controls::color_picker {

enum class Target { Square, Strip };

// Window pixels, as last laid out; all zero before the first layout.
struct Bounds {
    float left = 0, top = 0, width = 0, height = 0;
};

struct Gesture {
    std::optional<Hsv> hsv;                      // the colour being dragged
    std::optional<Hsv> shown;                    // the last Hsv the person set; never cleared
    std::optional<zorv_core::theme::Color> before;  // the caller's value at the press
    std::optional<Target> target;                // present exactly while dragging
    Bounds square, strip;
    PerFrame<zorv_core::theme::Color> live;
};

// The Hsv a frame shows for the caller's value: kept hue and saturation for grey and
// black, `shown` without a value, white before anything was shown.
Hsv showing(Gesture const& gesture, std::optional<zorv_core::theme::Color> value);
// The Hsv at a position: the strip sets the hue, the square saturation (rightwards) and
// value (upwards); the rest comes from `from`.
Hsv at(Target target, Bounds const& bounds, float x, float y, Hsv const& from);

// A press starts a drag; gives the colour to offer as live.
zorv_core::theme::Color press(Gesture& gesture, Target target, float x, float y,
                              std::optional<zorv_core::theme::Color> value);
// A drag step; gives the colour to offer as live, or none when nothing moved.
std::optional<zorv_core::theme::Color> drag(Gesture& gesture, float x, float y);

struct Released {
    std::optional<zorv_core::theme::Color> flush;   // for on_change, at once
    std::optional<zorv_core::theme::Color> commit;  // then for on_commit
};
Released release(Gesture& gesture);
// A drag cut off by the popover closing or the picker being disabled: no report.
void cut_off(Gesture& gesture);

// A swatch: the colour both handlers get, or none when it already is the value.
std::optional<zorv_core::theme::Color> pick(Gesture& gesture, zorv_core::theme::Color color,
                                            std::optional<zorv_core::theme::Color> value);

struct Applied {
    std::string text;                                // the field's text: the code in full
    std::optional<zorv_core::theme::Color> report;  // for both handlers, unless already the value
};
// A submitted hex code; none (nothing changes) when it is not one.
std::optional<Applied> apply_hex(Gesture& gesture, std::string_view text, std::optional<zorv_core::theme::Color> value);

}
