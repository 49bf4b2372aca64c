// numbers: float-to-integer conversion for lengths and counts computed from app data,
// which may be huge, infinite or NaN. Saturates instead of overflowing.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace zorv_ui::graphics {

// v clamped into I's range; NaN gives 0.
template<std::integral I, std::floating_point F>
I saturating_cast(F v) {
    if (std::isnan(v))
        return 0;
    // The largest I is not exact as F for 64-bit I: compare with the first power of two
    // past it, which is.
    constexpr F past = static_cast<F>(std::numeric_limits<I>::max() / 2 + 1) * F(2);
    if (v >= past)
        return std::numeric_limits<I>::max();
    if (v <= static_cast<F>(std::numeric_limits<I>::min()))
        return std::numeric_limits<I>::min();
    return static_cast<I>(v);
}

// Rounds halves away from zero (std::round does; named for the reader).
inline double round_half_away(double v) { return std::round(v); }

}
