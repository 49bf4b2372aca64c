#include "ui/controls/number.h"

#include "core/format/digits.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

namespace zorv_ui::controls {

namespace {

bool all_digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Correctly rounded; a result below the smallest double (from_chars refuses those) is
// taken from strtod, which rounds it to a subnormal or zero.
std::optional<double> parse_decimal(std::string_view text) {
    double value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size())
        return value;
    if (error != std::errc::result_out_of_range)
        return std::nullopt;
    std::string const copy(text);
    char* stop = nullptr;
    errno = 0;
    value = zorv_core::format::c_strtod(copy.c_str(), &stop);
    if (stop != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

double clamped(NumberLimits const& limits, double v) {
    if (limits.min && v < *limits.min)
        return *limits.min;
    if (limits.max && v > *limits.max)
        return *limits.max;
    return v;
}

}

NumberText::Read NumberText::read(std::string_view text) {
    if (text.empty())
        return Empty{};
    auto rest = text;
    if (rest.front() == '-')
        rest.remove_prefix(1);
    auto const point = rest.find('.');
    auto const integer = rest.substr(0, point);
    auto const fraction = point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
    if (!all_digits(integer) || !all_digits(fraction))
        return NotANumber{};
    if (integer.empty() && fraction.empty())
        return NotANumber{};
    // from_chars wants a digit on each side of the point it keeps.
    std::string body = text.front() == '-' ? "-" : "";
    body += integer.empty() ? std::string_view("0") : integer;
    if (!fraction.empty()) {
        body += '.';
        body += fraction;
    }
    auto const value = parse_decimal(body);
    if (!value || !std::isfinite(*value))
        return NotANumber{};
    return Number{*value};
}

std::optional<std::string> NumberLimits::settled(NumberLimits const& limits, std::string_view text,
                                                 std::optional<double> fallback) {
    auto const read = NumberText::read(text);
    if (std::holds_alternative<NumberText::Empty>(read))
        return std::nullopt;
    std::string result;
    if (auto const* n = std::get_if<NumberText::Number>(&read))
        result = number_field::plain_number(clamped(limits, n->value));
    else if (fallback)
        result = number_field::plain_number(*fallback);
    if (result == text)
        return std::nullopt;
    return result;
}

namespace number_field {

std::string plain_number(double value) {
    if (value == 0 || !std::isfinite(value))
        return "0";
    // The shortest significant digits, written out positionally: the fixed form of the
    // C++ library would give a large whole double's exact integer instead.
    return zorv_core::format::shortest_positional(value);
}

int decimals(double value) {
    auto const text = plain_number(value);
    auto const point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

std::optional<std::string> nudged(NumberLimits const& limits, std::string_view text, Nudge direction) {
    auto const read = NumberText::read(text);
    auto const* number = std::get_if<NumberText::Number>(&read);
    bool const up = direction == Nudge::Up;
    if (number && up && limits.max && !(number->value < *limits.max))
        return std::nullopt;
    if (number && !up && limits.min && !(number->value > *limits.min))
        return std::nullopt;
    double const base = number ? number->value : 0;
    double sum = up ? base + limits.step : base - limits.step;
    // A sum past the largest double is no number: the step changes nothing, unless a limit
    // holds it.
    if (!std::isfinite(clamped(limits, sum)))
        return std::nullopt;
    int places = decimals(limits.step);
    if (number)
        places = std::max(places, decimals(number->value));
    // to_chars rounds the exact binary value half to even, with a point in every locale.
    std::string rounded(1100, '\0');
    auto const written = std::to_chars(rounded.data(), rounded.data() + rounded.size(), sum, std::chars_format::fixed, places);
    if (written.ec == std::errc()) {
        rounded.resize(static_cast<std::size_t>(written.ptr - rounded.data()));
        auto const again = NumberText::read(rounded);
        if (auto const* r = std::get_if<NumberText::Number>(&again))
            sum = r->value;
    }
    auto result = plain_number(clamped(limits, sum));
    if (result == text)
        return std::nullopt;
    return result;
}

}

}
