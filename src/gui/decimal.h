// decimal: lengths worked out from a factor written in decimal, such as a caret 1.18
// times the text size or a spacing 0.85 times its base at compact density.
//
// Such a factor has no exact binary form: taken as a float, value × factor lands a hair
// off the decimal product, and at a half it rounds the wrong way (25 × 1.18f is
// 29.499998, not 29.5). A `Decimal` keeps the factor exactly, as its digits over a power
// of ten, and the product is taken in double from those digits: a float value has 24
// significant bits and the digits fewer than 28, so the product is exact and the one
// division by the power of ten is correctly rounded. A decimal half thus stays a half,
// and no other product becomes one.
#pragma once

#include <cstdint>

namespace gui {

struct Decimal {
    std::int32_t digits = 1;  // 118 for 1.18
    std::int32_t unit = 1;    // 100 for 1.18

    // Written as in the rule it comes from: Decimal("1.18"). Anything but digits with at
    // most one point, or more digits than the product keeps exact, does not compile.
    consteval explicit Decimal(char const* text) : digits(0) {
        bool point = false;
        int count = 0;
        for (char const* c = text; *c; ++c) {
            if (*c == '.' && !point) {
                point = true;
                continue;
            }
            if (*c < '0' || *c > '9' || ++count > 8)
                throw "a decimal factor is digits with at most one point, eight digits at most";
            digits = digits * 10 + (*c - '0');
            if (point)
                unit *= 10;
        }
        if (count == 0)
            throw "a decimal factor needs a digit";
    }

    bool operator==(Decimal const&) const = default;
};

// value × factor, to the nearest whole number, halves away from zero.
float rounded_times(float value, Decimal factor);

}
