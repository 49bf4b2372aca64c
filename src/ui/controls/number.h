// number: what a number field's text reads as, how a number is written back as plain
// decimal text, the text a field settles to when typing ends, and one step of the value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zorv_ui::controls {

struct NumberText {
    struct Empty { bool operator==(Empty const&) const = default; };
    struct Number { double value = 0; bool operator==(Number const&) const = default; };
    struct NotANumber { bool operator==(NotANumber const&) const = default; };
    using Read = std::variant<Empty, Number, NotANumber>;

    // An optional "-", digits, optionally "." and more digits, at least one digit in all;
    // no white space, "+", exponent or grouping. A value too large to be finite is not a
    // number; a tiny one is (it may read as zero).
    static Read read(std::string_view text);
};

// The caller keeps min <= max, both finite, and step finite and above zero.
struct NumberLimits {
    std::optional<double> min, max;
    double step = 1;

    // The text to show once typing ends, or none when `text` already is it.
    static std::optional<std::string> settled(NumberLimits const& limits, std::string_view text,
                                              std::optional<double> fallback);
};

namespace number_field {

// Zero as "0"; any other value as its shortest round-trip digits, never with an exponent.
std::string plain_number(double value);
// Digits after the point of plain_number(value).
int decimals(double value);

enum class Nudge { Down, Up };
// The text after one step from `text`, or none when the step changes nothing.
std::optional<std::string> nudged(NumberLimits const& limits, std::string_view text, Nudge direction);

}

}
