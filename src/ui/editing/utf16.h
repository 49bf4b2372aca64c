// utf16: byte offsets of UTF-8 text and the UTF-16 code units the platform counts.
//
// The field and the editor store UTF-8 and count bytes; the input method and apps count
// UTF-16 code units. Conversions happen only at those boundaries. A byte offset that is
// taken in is clamped to the text and moved back to a character boundary; a UTF-16 offset
// inside a surrogate pair stands for the start of that character.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace zorv_ui::editing {

// Limited to the text length, then moved back to the nearest character boundary.
std::size_t clamp(std::string_view text, std::size_t offset);

std::size_t from_utf16(std::string_view text, std::size_t utf16_offset);
// Either order in; the smaller end first out.
std::pair<std::size_t, std::size_t> range_from_utf16(std::string_view text, std::size_t a, std::size_t b);
// Each end clamped and counted in UTF-16 code units; the order of the ends is kept.
std::pair<std::size_t, std::size_t> range_to_utf16(std::string_view text, std::size_t start, std::size_t end);
std::size_t to_utf16(std::string_view text, std::size_t offset);

}
