// scale: the allowed values of a slider, from min to max in steps, and the value a
// pointer position or a key step lands on.
#pragma once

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
