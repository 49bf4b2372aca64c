#include "ui/controls/scale.h"

#include "ui/controls/number.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::controls::slider {

int decimals(double value) { return number_field::decimals(value); }

double Scale::snap(Scale const& scale, double value) {
    if (!std::isfinite(value))
        return scale.min;
    double const c = std::clamp(value, scale.min, scale.max);
    double const most = std::floor((scale.max - scale.min) / scale.step);
    double const n = std::min(std::round((c - scale.min) / scale.step), most);
    double const s = scale.min + n * scale.step;
    // The maximum is reachable even when the range is not a whole number of steps; it is
    // returned as it stands, since rounding to the step's decimals would move it off.
    if (std::fabs(scale.max - c) < std::fabs(s - c))
        return scale.max;
    int const places = std::min(std::max(decimals(scale.step), decimals(scale.min)), 10);
    double const power = std::pow(10.0, places);
    return std::clamp(std::round(s * power) / power, scale.min, scale.max);
}

double Scale::page(Scale const& scale) { return std::max((scale.max - scale.min) / 10, scale.step); }

double Scale::at(Scale const& scale, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return snap(scale, scale.min + (scale.max - scale.min) * t);
}

}
