// csv: writing lines of comma-separated values, as the exports and the activity log's
// CSV form are written (RFC 4180 quoting, CR LF line ends).
//
// A field that begins with "=", "+", "-", "@", a tab or a carriage return gets an
// apostrophe in front, so that a spreadsheet opening the file shows the text instead of
// running it as a formula.
#pragma once

#include "core/json.h"

#include <span>
#include <string>
#include <string_view>

namespace zorv_data::csv {

// The field made safe as above, then quoted (inner double quotes doubled) when it holds a
// comma, a double quote, a line feed or a carriage return.
std::string field(std::string_view text);
// The fields joined by "," and ended by CR LF.
std::string line(std::span<std::string const> fields);
// One JSON value as a field: null empty, true and false as words, a number as JSON writes
// it (never guarded: -3 stays -3), a text through field(), a list or an object as its
// compact JSON through field().
std::string value(zorv_core::json::Value const& value);

}
