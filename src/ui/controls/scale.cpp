/*
 * Keeps slider values on a grid of steps and works out what a press, a drag or a key does to one
 * number or to a low and high pair. Pointer positions come in through at, which hands over to
 * snap; keyed snaps its own result, while pressed and dragged store the number as given, so it
 * must be snapped beforehand. Nothing is remembered here: the old value comes in and the new one
 * is returned.
 */
#include "ui/controls/scale.h"

#include "ui/controls/number.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::controls::slider {

int decimals(double value) { return number_field::decimals(value); }

double Scale::snap(Scale const& scale, double value) {
    // NaN would pass through the clamp and the rounding below, so it becomes min here, and so does
    // either infinity.
    if (!std::isfinite(value))
        return scale.min;
    double const c = std::clamp(value, scale.min, scale.max);
    // The count of whole steps that fit. With 0 to 11 by 3, the value 11 rounds to step 4, which
    // is 12 and out of range; most holds it at step 3, or 9, and the choice below then takes the
    // nearer maximum, 11.
    double const most = std::floor((scale.max - scale.min) / scale.step);
    double const n = std::min(std::round((c - scale.min) / scale.step), most);
    double const s = scale.min + n * scale.step;
    // The maximum is taken when it is nearer than the last step point; like every value it
    // is then written with the step's (or the minimum's) decimals, so a slider by whole
    // steps gives whole numbers.
    double const near = std::fabs(scale.max - c) < std::fabs(s - c) ? scale.max : s;
    // Clears the binary error of the multiplication: three steps of 0.1 make 0.30000000000000004,
    // and rounding to one place gives 0.3.
    int const places = std::min(std::max(decimals(scale.step), decimals(scale.min)), 10);
    double const power = std::pow(10.0, places);
    return std::clamp(std::round(near * power) / power, scale.min, scale.max);
}

double Scale::page(Scale const& scale) { return std::max((scale.max - scale.min) / 10, scale.step); }

double Scale::at(Scale const& scale, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return snap(scale, scale.min + (scale.max - scale.min) * t);
}

}

namespace zorv_ui::controls::slider {

char const* thumb_word(Thumb thumb) {
    switch (thumb) {
    case Thumb::One: return "thumb";
    case Thumb::Low: return "low";
    default: return "high";
    }
}

Pressed pressed(SliderValue const& value, double v) {
    auto const* range = std::get_if<Range>(&value);
    if (!range)
        return {Thumb::One, v};
    double const to_low = std::fabs(v - range->low);
    double const to_high = std::fabs(v - range->high);
    // With both thumbs at 5 and a press at 7 the distances tie. The high thumb can open the range
    // to 5..7, where the low one would be held at 5.
    if (to_high < to_low || (v > range->high && to_high == to_low))
        return {Thumb::High, Range{range->low, std::max(v, range->low)}};
    return {Thumb::Low, Range{std::min(v, range->high), range->high}};
}

SliderValue dragged(SliderValue const& current, Thumb thumb, double v) {
    auto const* range = std::get_if<Range>(&current);
    if (!range)
        return v;
    if (thumb == Thumb::High)
        return Range{range->low, std::max(v, range->low)};
    return Range{std::min(v, range->high), range->high};
}

std::optional<SliderValue> keyed(Scale const& scale, SliderValue const& value, Thumb thumb, KeyStep step) {
    auto const* range = std::get_if<Range>(&value);
    double const end = range ? (thumb == Thumb::High ? range->high : range->low) : std::get<double>(value);
    double moved = end;
    switch (step) {
    case KeyStep::Previous: moved = Scale::snap(scale, end - scale.step); break;
    case KeyStep::Next: moved = Scale::snap(scale, end + scale.step); break;
    case KeyStep::PreviousPage: moved = Scale::snap(scale, end - Scale::page(scale)); break;
    case KeyStep::NextPage: moved = Scale::snap(scale, end + Scale::page(scale)); break;
    case KeyStep::First: moved = scale.min; break;
    case KeyStep::Last: moved = scale.max; break;
    }
    SliderValue next = moved;
    if (range)
        next = thumb == Thumb::High ? Range{range->low, std::max(moved, range->low)}
                                    : Range{std::min(moved, range->high), range->high};
    // A key pressed against a limit or the other thumb ends here, so the caller has nothing to
    // report.
    if (next == value)
        return std::nullopt;
    return next;
}

Filled filled(Scale const& scale, SliderValue const& value) {
    double const span = scale.max - scale.min;
    // With min equal to max there is no span to divide by, so the fill is empty.
    if (!(span > 0))
        return {};
    auto const f = [&](double x) { return float(std::clamp((x - scale.min) / span, 0.0, 1.0)); };
    if (auto const* range = std::get_if<Range>(&value))
        return {f(range->low), f(range->high)};
    return {0, f(std::get<double>(value))};
}

}
