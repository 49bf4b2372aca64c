/*
 * Gives each scalar a width from its ICU properties, the zero-width categories being tested first,
 * and sums these over a text: "e", U+0301 and U+4E2D give 1 + 0 + 2 = 3.
 */
#include "ui/text/width.h"

#include "ui/text/scalars.h"

#include <unicode/uchar.h>

namespace zorv_ui::text {

int cell_width(char32_t c) {
    auto ch = static_cast<UChar32>(c);
    auto const category = u_charType(ch);
    if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR ||
        category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR)
        return 0;
    // Regional indicators come in pairs that draw one flag of two cells.
    if (c >= 0x1F1E6 && c <= 0x1F1FF)
        return 1;
    auto const east_asian = u_getIntPropertyValue(ch, UCHAR_EAST_ASIAN_WIDTH);
    if (east_asian == U_EA_WIDE || east_asian == U_EA_FULLWIDTH)
        return 2;
    // Regional indicators have this property too, so they must have returned by now; otherwise a
    // flag would count four cells.
    if (u_hasBinaryProperty(ch, UCHAR_EMOJI_PRESENTATION))
        return 2;
    return 1;
}

std::size_t display_width(std::string_view text) {
    std::size_t width = 0;
    for (auto const& s : scalars_of(text))
        width += static_cast<std::size_t>(cell_width(s.value));
    return width;
}

}
