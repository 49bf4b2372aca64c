// digits: the decimal digits numbers are formatted from. A double is written in its
// shortest form that reads back as the same double, in plain positional notation, so
// rounding for people starts from the digits a person would have typed.
#pragma once

#include <string>

namespace zorv_core::format {

struct Decimal {
    std::string integer;   // at least one digit, no sign
    std::string fraction;  // empty when the value is whole
};

// The shortest round-trip digits of |x|; x must be finite.
Decimal shortest_decimal(double x);

// x in its shortest round-trip digits, positional, with a "-" for a negative x and for
// minus zero ("-0", "1.5", "9223372036854776000"); x must be finite.
std::string shortest_positional(double x);

// x written with exactly `decimals` digits after a point ("1.5"), rounded to nearest: the
// C library's printf follows the desktop's locale, which may write "1,5". x must be finite.
std::string fixed_digits(double x, int decimals);

// strtod as in the C locale, whatever LC_NUMERIC the desktop set: a number the program
// reads for itself (a literal, a cell of an imported file) is written with a point, and
// under a decimal-comma locale strtod would stop at it ("1.5" read as 1).
double c_strtod(char const* text, char** end);

// Adds one to a string of decimal digits, carrying to the left ("999" gives "1000").
void increment_digits(std::string& digits);

}
