#include "core/format/digits.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace zorv_core::format {

// The shortest significant digits come from the scientific form: the fixed form of a
// large whole double would give its exact integer value instead ("…004722688", not
// "…005000000"), which is no longer the shortest text that reads back.
Decimal shortest_decimal(double x) {
    assert(std::isfinite(x) && "shortest_decimal needs a finite number");
    char text[64];
    auto const written = std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific);
    std::string_view const all(text, static_cast<std::size_t>(written.ptr - text));
    auto const e = all.find('e');
    std::string digits;
    for (char c : all.substr(0, e)) {
        if (c != '.')
            digits += c;
    }
    int exponent = 0;
    auto const exponent_text = all.substr(e + 1);
    std::from_chars(exponent_text.data() + (exponent_text[0] == '+'), exponent_text.data() + exponent_text.size(), exponent);
    // digits = d1 d2 … dn, the value d1.d2…dn × 10^exponent.
    auto const point = static_cast<long>(exponent) + 1;  // digits before the decimal point
    if (point <= 0)
        return Decimal{"0", std::string(static_cast<std::size_t>(-point), '0') + digits};
    auto const whole = static_cast<std::size_t>(point);
    if (whole >= digits.size())
        return Decimal{digits + std::string(whole - digits.size(), '0'), {}};
    return Decimal{digits.substr(0, whole), digits.substr(whole)};
}

std::string shortest_positional(double x) {
    auto const decimal = shortest_decimal(x);
    std::string text = std::signbit(x) ? "-" : "";
    text += decimal.integer;
    if (!decimal.fraction.empty())
        text += "." + decimal.fraction;
    return text;
}

std::string fixed_digits(double x, int decimals) {
    assert(std::isfinite(x) && "fixed_digits needs a finite number");
    char text[400];  // the largest double has 309 digits before the point
    auto const written = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals);
    return std::string(text, written.ptr);
}

double c_strtod(char const* text, char** end) {
    static locale_t const c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(text, end, c);
}

void increment_digits(std::string& digits) {
    for (auto at = digits.size(); at > 0; --at) {
        if (digits[at - 1] != '9') {
            ++digits[at - 1];
            return;
        }
        digits[at - 1] = '0';
    }
    digits.insert(digits.begin(), '1');
}

}
