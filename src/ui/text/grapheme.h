// grapheme: extended grapheme clusters of Unicode Standard Annex #29, the unit a caret
// steps over and Backspace removes ("e" with a combining accent, an emoji joined by
// zero-width joiners, a flag of two regional indicators).
//
// The rules are written here over ICU's character properties, so the steps follow the
// annex's table exactly; offsets are UTF-8 byte offsets.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zorv_ui::text {

// Every cluster boundary in ascending order, 0 and the text length included ({0} for an
// empty text).
std::vector<std::size_t> grapheme_boundaries(std::string_view text);
// The first boundary after `offset`, or the text length when there is none.
std::size_t next_grapheme(std::string_view text, std::size_t offset);
// The start of the last cluster that starts before `offset`, or 0.
std::size_t previous_grapheme(std::string_view text, std::size_t offset);

}
