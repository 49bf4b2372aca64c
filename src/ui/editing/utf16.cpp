/*
 * Converts offsets by walking or counting the text from its start on each call, with no cached
 * positions, so the cost grows with the offset.
 */
#include "ui/editing/utf16.h"

#include "ui/text/scalars.h"

#include "core/utf8.h"

#include <algorithm>

namespace zorv_ui::editing {

std::size_t clamp(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    // Bytes of the form 10xxxxxx continue a character; stepping back over them reaches its first
    // byte.
    while (offset > 0 && offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
        --offset;
    return offset;
}

std::size_t from_utf16(std::string_view text, std::size_t utf16_offset) {
    std::size_t units = 0;
    for (auto const& s : text::scalars_of(text)) {
        std::size_t width = s.value > 0xFFFF ? 2 : 1;
        // The first character reaching past the wanted unit holds it: in "a😀", units 1 and 2 both
        // give byte 1, and 3 gives the size, 5.
        if (utf16_offset < units + width)
            return s.at;
        units += width;
    }
    return text.size();
}

std::pair<std::size_t, std::size_t> range_from_utf16(std::string_view text, std::size_t a, std::size_t b) {
    return {from_utf16(text, std::min(a, b)), from_utf16(text, std::max(a, b))};
}

std::size_t to_utf16(std::string_view text, std::size_t offset) {
    return zorv_core::utf8::utf16_length(text.substr(0, clamp(text, offset)));
}

std::pair<std::size_t, std::size_t> range_to_utf16(std::string_view text, std::size_t start, std::size_t end) {
    return {to_utf16(text, start), to_utf16(text, end)};
}

}
