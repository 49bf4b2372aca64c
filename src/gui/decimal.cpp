/*
 * Scales a length by a decimal factor: 25 × 118 / 100 is 29.5, giving 30.
 */
#include "gui/decimal.h"

#include <cmath>

namespace gui {

float rounded_times(float value, Decimal factor) {
    double const product = static_cast<double>(value) * factor.digits / factor.unit;
    return static_cast<float>(std::round(product));
}

}
