// number: numbers and money as people read them. Digits are grouped with "," in threes
// and the decimal mark is "."; a minus sign comes first, before any currency sign. A
// value that is not a finite number is written as an em dash.
//
// Money is counted in whole minor units of its currency (cents, yen); the currency's
// ISO 4217 fraction digits place the decimal point.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorv_core::format {

// At most three decimals, rounded half up from the fourth decimal of the shortest digits.
std::string number(double x);
std::string integer(std::int64_t n);
// `amount` counts minor units and is rounded to whole ones, halves away from zero.
std::string money(std::string_view code, double amount);
std::string money_minor(std::int64_t amount, std::string_view code);

// 0, 2, 3 or 4 for the code trimmed and made upper case; 2 for any code not listed.
int money_fraction_digits(std::string_view code);
// "$", "¥", "€", …; "" for the empty code; otherwise the code and one space. The code
// must already be upper case.
std::string currency_prefix(std::string_view code);
std::string group_thousands(std::string_view digits);

}
