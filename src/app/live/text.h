// text: the few Unicode text rules of the live state's models: full case mapping in the
// root locale (one character may map to several, "ß" to "SS"), and naming several things.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorv_mac::live::text {

std::string upper(std::string_view text);
std::string lower(std::string_view text);
// The first character (code point) of the text; empty for an empty or invalid start.
std::string first_character(std::string_view text);
// "", "a", "a and b", "a, b and c".
std::string listed(std::vector<std::string> const& items);

}
