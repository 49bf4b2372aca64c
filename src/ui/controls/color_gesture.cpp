/*
 * Turns pointer positions, swatches and typed codes into colours, and keeps the Hsv behind them.
 * `press` opens a drag and notes the value before it, `drag` moves it on, and `release` or
 * `cut_off` ends it. `shown` outlives the drag, so the hue is not lost on grey or black.
 */
#include "ui/controls/color_gesture.h"

#include <algorithm>
#include <utility>

namespace zorv_ui::controls::color_picker {

using zorv_core::theme::Color;

Hsv showing(Gesture const& gesture, std::optional<Color> value) {
    if (value)
        return Hsv::showing(*value, gesture.shown);
    return gesture.shown.value_or(Hsv{0, 0, 1});
}

Hsv at(Target target, Bounds const& bounds, float x, float y, Hsv const& from) {
    // The floor of 1 avoids dividing by zero before the first layout, and the clamp holds a
    // pointer outside the box at its edge. With left 10 and width 200, x = 60 gives 0.25, a hue of
    // 90 on the strip.
    float const s = std::clamp((x - bounds.left) / std::max(bounds.width, 1.0f), 0.0f, 1.0f);
    if (target == Target::Strip)
        return Hsv{double(s) * 360, from.s, from.v};
    float const t = std::clamp((y - bounds.top) / std::max(bounds.height, 1.0f), 0.0f, 1.0f);
    return Hsv{from.h, double(s), 1 - double(t)};
}

Color press(Gesture& gesture, Target target, float x, float y, std::optional<Color> value) {
    auto const from = showing(gesture, value);
    auto const hsv = at(target, target == Target::Strip ? gesture.strip : gesture.square, x, y, from);
    gesture.target = target;
    gesture.before = value;
    gesture.hsv = hsv;
    gesture.shown = hsv;
    gesture.live.begin(value);
    return Hsv::color(hsv);
}

std::optional<Color> drag(Gesture& gesture, float x, float y) {
    if (!gesture.target || !gesture.hsv)
        return std::nullopt;
    auto const target = *gesture.target;
    // Starts from the last dragged Hsv and not from the caller's value, so the parts this target
    // does not set stay exact.
    auto const hsv = at(target, target == Target::Strip ? gesture.strip : gesture.square, x, y, *gesture.hsv);
    if (hsv == *gesture.hsv)
        return std::nullopt;
    gesture.hsv = hsv;
    gesture.shown = hsv;
    return Hsv::color(hsv);
}

Released release(Gesture& gesture) {
    gesture.target.reset();
    auto const before = std::exchange(gesture.before, std::nullopt);
    auto const hsv = std::exchange(gesture.hsv, std::nullopt);
    Released out;
    // A drag that ends on the colour it began with commits nothing.
    if (hsv && !(before && *before == Hsv::color(*hsv)))
        out.commit = Hsv::color(*hsv);
    out.flush = gesture.live.take();
    return out;
}

void cut_off(Gesture& gesture) {
    gesture.target.reset();
    gesture.hsv.reset();
}

std::optional<Color> pick(Gesture& gesture, Color color, std::optional<Color> value) {
    gesture.shown = Hsv::showing(color, gesture.shown);
    if (value && *value == color)
        return std::nullopt;
    return color;
}

std::optional<Applied> apply_hex(Gesture& gesture, std::string_view text, std::optional<Color> value) {
    auto const color = hsv::parse_hex(text);
    if (!color)
        return std::nullopt;
    gesture.shown = Hsv::showing(*color, gesture.shown);
    Applied out{Color::hex(*color), std::nullopt};
    if (!(value && *value == *color))
        out.report = *color;
    return out;
}

}
