/*
 * Checks, cuts and rounds byte offsets so that they do not split a UTF-8 character.
 */
#include "ui/editor/view/range.h"

namespace zorv_ui::editor::view {

bool is_boundary(std::string_view text, std::size_t offset) {
    if (offset >= text.size())
        return offset == text.size();
    // Continuation bytes have the form 10xxxxxx. In "é", bytes C3 A9, offset 1 is therefore no
    // boundary.
    return (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80;
}

bool on_boundaries(std::string_view text, Range r) {
    return r.start <= r.end && r.end <= text.size() && is_boundary(text, r.start) && is_boundary(text, r.end);
}

std::string_view slice(std::string_view text, Range r) {
    if (!on_boundaries(text, r))
        return {};
    return text.substr(r.start, r.end - r.start);
}

std::string_view slice(std::string_view text, std::size_t start, std::size_t end) { return slice(text, Range{start, end}); }

std::size_t floor_boundary(std::string_view text, std::size_t offset) {
    if (offset > text.size())
        offset = text.size();
    // Offset 0 ends the walk even if the text begins with a continuation byte.
    while (offset > 0 && !is_boundary(text, offset))
        --offset;
    return offset;
}

}
