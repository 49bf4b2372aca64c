// number_text: the limits a NumberField node gives and the JSON form of the numbers sent
// back to the app. What a person types reads, settles and is written back as the number
// field control says (controls::NumberText, NumberLimits, number_field::plain_number).
#pragma once

#include "ui/controls/number.h"

#include "core/json.h"
#include "core/tree.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv_ui::app_view::number_text {

using Empty = controls::NumberText::Empty;
using Number = controls::NumberText::Number;
using NotANumber = controls::NumberText::NotANumber;
using Read = controls::NumberText::Read;
using Limits = controls::NumberLimits;

inline Read read(std::string_view text) { return controls::NumberText::read(text); }

// "min" and "max" when finite (swapped when reversed); "step" when positive and finite, else 1.
Limits limits(zorv_core::tree::Props const& props);
bool within(Limits const& limits, double value);

inline std::string plain(double value) { return controls::number_field::plain_number(value); }

// What the field should show after Return or leaving it, or none when it already does:
// empty stays empty, a number is brought into the limits, anything else becomes the last
// value (or empty without one).
inline std::optional<std::string> settled(Limits const& limits, std::string const& text, std::optional<double> last) {
    return Limits::settled(limits, text, last);
}

// None as null; a whole number of magnitude at most 2^53 - 1 as a JSON integer; any other
// number as a JSON float.
zorv_core::json::Value to_json(std::optional<double> value);

}
