// csv: writing lines of comma-separated values, as the exports and the activity log's
// CSV form are written (RFC 4180 quoting, CR LF line ends).
//
// A field that begins with "=", "+", "-", "@", a tab or a carriage return gets an
// apostrophe in front, so that a spreadsheet opening the file shows the text instead of
// running it as a formula.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zorv_data::csv {

// The field made safe as above, then quoted (inner double quotes doubled) when it holds a
// comma, a double quote, a line feed or a carriage return.
std::string field(std::string_view text);
// The fields joined by "," and ended by CR LF.
std::string line(std::span<std::string const> fields);

}
