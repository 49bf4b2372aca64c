/*
 * Writes numbers and money by working on decimal digit strings, so rounding follows the printed
 * digits instead of binary arithmetic. A double is split into integer and fraction digits, rounded
 * by incrementing the digit string and then grouped, while 64-bit integers start from their exact
 * magnitude. Both money functions normalise the currency code first and meet in one helper, which
 * takes unsigned digits that count minor units.
 */
#include "core/format/number.h"

#include "core/format/digits.h"
#include "core/white_space.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zorv_core::format {

namespace {

constexpr std::string_view not_a_number = "\xE2\x80\x94";  // U+2014 EM DASH

bool all_zeros(std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

// Only ASCII letters are raised, so the result does not depend on the process locale.
std::string normalised_code(std::string_view code) {
    std::string out(white_space::trimmed(code));
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// sign + prefix + grouped integer + ("." + the last `fraction_digits` digits).
std::string money_text(bool negative, std::string_view code, std::string digits) {
    auto const d = static_cast<std::size_t>(money_fraction_digits(code));
    // Leaves at least one digit before the decimal point: "5" with two fraction digits becomes
    // "005" and is written as 0.05.
    if (digits.size() <= d)
        digits.insert(0, d + 1 - digits.size(), '0');
    // An amount that rounded to zero loses its sign, so -0.4 minor units does not come out as
    // minus zero.
    std::string out = negative && !all_zeros(digits) ? "-" : "";
    out += currency_prefix(code);
    out += group_thousands(std::string_view(digits).substr(0, digits.size() - d));
    if (d > 0)
        out += "." + digits.substr(digits.size() - d);
    return out;
}

std::string magnitude_digits(std::int64_t n) {
    // Negating in unsigned arithmetic also covers the smallest int64, whose magnitude 2^63 does
    // not fit in a signed 64-bit integer.
    auto const magnitude = n < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    return std::to_string(magnitude);
}

}

std::string group_thousands(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: in "1234567"
        // that is before the 2 and before the 5. The input must be bare digits, since a sign would
        // be counted as one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::string number(double x) {
    if (!std::isfinite(x))
        return std::string(not_a_number);
    auto const decimal = shortest_decimal(x);
    std::string kept = decimal.integer + decimal.fraction.substr(0, 3);
    // Fills up to exactly three decimals, so that the last three characters are the fraction even
    // if rounding carries into the integer part. For 1.2345, "1234" is kept, the fourth decimal 5
    // raises it to "1235", and the result is "1.235".
    kept.append(3 - std::min<std::size_t>(decimal.fraction.size(), 3), '0');
    if (decimal.fraction.size() > 3 && decimal.fraction[3] >= '5')
        increment_digits(kept);
    std::string fraction = kept.substr(kept.size() - 3);
    // With nothing but zeros, find_last_not_of returns npos and npos + 1 wraps to 0, so the whole
    // fraction is erased and no decimal point is written.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    std::string out = x < 0 && !all_zeros(kept) ? "-" : "";
    out += group_thousands(std::string_view(kept).substr(0, kept.size() - 3));
    if (!fraction.empty())
        out += "." + fraction;
    return out;
}

std::string integer(std::int64_t n) { return (n < 0 ? "-" : "") + group_thousands(magnitude_digits(n)); }

std::string money(std::string_view code, double amount) {
    if (!std::isfinite(amount))
        return std::string(not_a_number);
    auto const decimal = shortest_decimal(amount);
    std::string digits = decimal.integer;
    // The first fraction digit alone decides the rounding. Because the sign is added later, halves
    // move away from zero: -250.5 in USD becomes 251 minor units, "-$2.51".
    if (!decimal.fraction.empty() && decimal.fraction[0] >= '5')
        increment_digits(digits);
    return money_text(amount < 0, normalised_code(code), std::move(digits));
}

std::string money_minor(std::int64_t amount, std::string_view code) {
    auto const upper = normalised_code(code);
    // The helper gets the magnitude as non-negative, and the sign is put in front of the finished
    // text, before the currency prefix.
    std::string text = money_text(false, upper, magnitude_digits(amount));
    return amount < 0 ? "-" + text : text;
}

int money_fraction_digits(std::string_view code) {
    static constexpr std::array<std::string_view, 16> zero{
        "BIF", "CLP", "DJF", "GNF", "ISK", "JPY", "KMF", "KRW", "PYG", "RWF", "UGX", "VND", "VUV", "XAF", "XOF", "XPF"};
    static constexpr std::array<std::string_view, 7> three{"BHD", "IQD", "JOD", "KWD", "LYD", "OMR", "TND"};
    static constexpr std::array<std::string_view, 2> four{"CLF", "UYW"};
    auto const upper = normalised_code(code);
    auto const listed = [&](auto const& codes) { return std::find(codes.begin(), codes.end(), upper) != codes.end(); };
    if (listed(zero))
        return 0;
    if (listed(three))
        return 3;
    if (listed(four))
        return 4;
    return 2;
}

std::string currency_prefix(std::string_view code) {
    struct Sign { std::string_view code; std::string_view prefix; };
    static constexpr std::array<Sign, 7> signs{{
        {"", ""}, {"JPY", "\xC2\xA5"}, {"USD", "$"}, {"EUR", "\xE2\x82\xAC"}, {"GBP", "\xC2\xA3"},
        {"KRW", "\xE2\x82\xA9"}, {"CNY", "CN\xC2\xA5"},
    }};
    for (auto const& sign : signs) {
        // Compares exactly, without normalising, so "usd" would miss its sign and be written as a
        // plain code.
        if (sign.code == code)
            return std::string(sign.prefix);
    }
    return std::string(code) + " ";
}

}
