// scale: the allowed values of a slider, from min to max in steps, and the value a
// pointer position or a key step lands on.
#pragma once

#include <optional>
#include <variant>

namespace zorv_ui::controls::slider {

// The caller keeps min <= max, both finite, and step finite and above zero.
struct Scale {
    double min = 0;
    double max = 1;
    double step = 1;

    // The nearest allowed value: a whole number of steps from min, or max itself.
    static double snap(Scale const& scale, double value);
    // A key's page: a tenth of the range, at least one step.
    static double page(Scale const& scale);
    // The value at fraction `t` of the track, snapped (t is limited to 0..1).
    static double at(Scale const& scale, double t);
};

// Digits after the point of the shortest round-trip decimal text of `value`.
int decimals(double value);

}

namespace zorv_ui::controls::slider {

struct Range {
    double low = 0;
    double high = 0;
    bool operator==(Range const&) const = default;
};
// One number, or a low and high pair; equal only as the same kind with equal numbers.
using SliderValue = std::variant<double, Range>;

enum class Thumb { One, Low, High };
// The word of a thumb's element id.
char const* thumb_word(Thumb thumb);

struct Pressed {
    Thumb thumb = Thumb::One;
    SliderValue value;
};
// A press that snapped to `v`: the nearer thumb of a range (the high one above a shared
// point) moves there, never past the other.
Pressed pressed(SliderValue const& value, double v);
// A drag of `thumb` to `v`, bounded by the other end of `current`.
SliderValue dragged(SliderValue const& current, Thumb thumb, double v);

enum class KeyStep { Previous, Next, PreviousPage, NextPage, First, Last };
// The value after a key on `thumb`; none when it does not change.
std::optional<SliderValue> keyed(Scale const& scale, SliderValue const& value, Thumb thumb, KeyStep step);

// The filled part of the track as fractions of its width.
struct Filled {
    float start = 0;
    float end = 0;
    bool operator==(Filled const&) const = default;
};
Filled filled(Scale const& scale, SliderValue const& value);

}
