// properties: the few Unicode character properties the text field asks about, read from
// ICU's data so ICU's headers stay in this folder's sources.
#pragma once

#include <string>
#include <string_view>

namespace zorv_ui::text {

bool is_white_space(char32_t c);     // White_Space
bool is_alphanumeric(char32_t c);    // Alphabetic or Numeric (any numeric type)
bool is_alphabetic(char32_t c);      // Alphabetic
bool is_uppercase(char32_t c);       // Uppercase
bool is_punctuation(char32_t c);     // general category P (punctuation) or S (symbol)
// The full lower-case mapping of a text (one character may give several).
std::string lower_case(std::string_view text);

}
