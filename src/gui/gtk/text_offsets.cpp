/*
 * Converts between scalar counts, UTF-8 bytes and UTF-16 units by walking the text from its start,
 * so each call costs time linear in its length. Scalars from U+10000 up take two units, the rest
 * one.
 */
#include "gui/gtk/text_offsets.h"

#include "core/utf8.h"

#include <vector>

namespace gui::gtk {

namespace {
// UTF-16 offsets of each scalar boundary of the text, from 0 to its UTF-16 length.
std::vector<std::size_t> boundaries(std::string_view text) {
    // The leading 0 keeps the list non-empty, so size() - 1 is a valid index even for empty text.
    std::vector<std::size_t> out{0};
    std::size_t units = 0;
    zorv_core::utf8::for_each_lossy(text, [&](char32_t c, std::string_view) {
        units += c >= 0x10000 ? 2 : 1;
        out.push_back(units);
    });
    return out;
}
}

std::size_t utf16_of_chars(std::string_view text, std::size_t chars) {
    auto b = boundaries(text);
    return b[std::min(chars, b.size() - 1)];
}

std::size_t bytes_of_utf16(std::string_view text, std::size_t units) {
    std::size_t seen = 0, bytes = 0;
    bool done = false;
    zorv_core::utf8::for_each_lossy(text, [&](char32_t c, std::string_view s) {
        std::size_t width = c >= 0x10000 ? 2 : 1;
        // Once one scalar does not fit, later ones must not count: in "😀a" with units 1, the "a"
        // alone would still fit.
        if (done || seen + width > units) {
            done = true;
            return;
        }
        seen += width;
        bytes += s.size();
    });
    return bytes;
}

std::optional<Utf16Range> surrounding_range(std::string_view text, std::size_t text_start, std::size_t caret,
                                            int offset_chars, int n_chars) {
    if (n_chars <= 0 || caret < text_start)
        return std::nullopt;
    auto b = boundaries(text);
    // The scalar index of the caret inside the text.
    std::size_t at = 0;
    while (at < b.size() && b[at] < caret - text_start)
        ++at;
    // Rejects a caret past the text or inside a surrogate pair.
    if (at == b.size() || b[at] != caret - text_start)
        return std::nullopt;
    // For "a😀b" the boundaries are 0, 1, 3, 4; a caret at 3 with offset -1 and count 1 gives units
    // 1 to 3.
    long first = static_cast<long>(at) + offset_chars, last = first + n_chars;
    if (first < 0 || last >= static_cast<long>(b.size()))
        return std::nullopt;
    return Utf16Range{text_start + b[first], text_start + b[last]};
}

}
