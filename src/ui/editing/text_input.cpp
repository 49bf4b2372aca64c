/*
 * Places the selection inside newly marked text, turning the platform's UTF-16 counts into byte
 * offsets.
 */
#include "ui/editing/text_input.h"

#include "ui/editing/utf16.h"

#include <algorithm>

namespace zorv_ui::editing {

ByteRange selection_in_marked(std::string_view marked, std::size_t at, std::optional<gui::Utf16Range> selected) {
    if (!selected)
        return {at + marked.size(), at + marked.size()};
    std::size_t const units = to_utf16(marked, marked.size());
    // With "é😀" marked at byte 10, a selected range of 3 to 1 gives bytes 12 to 16.
    std::size_t const a = std::min(selected->start, units), b = std::min(selected->end, units);
    return {at + from_utf16(marked, std::min(a, b)), at + from_utf16(marked, std::max(a, b))};
}

}
