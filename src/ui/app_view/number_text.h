// number_text: the grammar of what a person types into a number field, the limits a
// NumberField node gives, and the JSON form of the numbers sent back to the app.
#pragma once

#include "core/json.h"
#include "core/tree.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zorv_ui::app_view::number_text {

struct Empty { bool operator==(Empty const&) const = default; };
struct Number { double value = 0; bool operator==(Number const&) const = default; };
struct NotANumber { bool operator==(NotANumber const&) const = default; };
using Read = std::variant<Empty, Number, NotANumber>;

// An optional '-', digits, then optionally '.' and more digits ("12." reads as 12).
Read read(std::string_view text);

struct Limits {
    std::optional<double> min, max;
    double step = 1;
    bool operator==(Limits const&) const = default;
};
// "min" and "max" when finite (swapped when reversed); "step" when positive and finite, else 1.
Limits limits(zorv_core::tree::Props const& props);
bool within(Limits const& limits, double value);

// Zero as "0"; other numbers in their shortest decimal form, never with an exponent.
std::string plain(double value);

// What the field should show after Return or leaving it, or none when it already does:
// empty stays empty, a number is brought into the limits, anything else becomes the last
// value (or empty without one).
std::optional<std::string> settled(Limits const& limits, std::string const& text, std::optional<double> last);

// None as null; a whole number of magnitude at most 2^53 - 1 as a JSON integer; any other
// number as a JSON float.
zorv_core::json::Value to_json(std::optional<double> value);

}
