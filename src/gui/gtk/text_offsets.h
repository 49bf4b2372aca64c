// text_offsets: the conversions between the input method's counts and the framework's.
// GTK's input methods count characters (Unicode scalars) and UTF-8 bytes; input
// handlers count UTF-16 code units over the component's whole text.
#pragma once

#include "gui/input_handler.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace gui::gtk {

// UTF-16 units in the first `chars` scalars of the text (all of it when shorter).
std::size_t utf16_of_chars(std::string_view text, std::size_t chars);
// The byte offset at a UTF-16 offset; an offset inside a surrogate pair rounds down.
std::size_t bytes_of_utf16(std::string_view text, std::size_t units);

// The range that "delete `n_chars` characters from `offset_chars` characters away from
// the caret" removes, given the text around the caret that starts at UTF-16 offset
// `text_start`; nothing when the range leaves that text or is empty.
std::optional<Utf16Range> surrounding_range(std::string_view text, std::size_t text_start, std::size_t caret,
                                            int offset_chars, int n_chars);

}
