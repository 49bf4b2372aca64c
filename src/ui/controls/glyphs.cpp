/*
 * Rewrites the check icon's SVG text with another stroke width and keeps each result in a
 * function-local static, so later calls return a reference to the same string.
 */
#include "ui/controls/glyphs.h"

#include "ui/icons/icon_name.h"

namespace zorv_ui::controls {

std::string check_glyph(std::string_view stroke_width) {
    std::string svg(icons::svg(icons::IconName::Check));
    constexpr std::string_view from = "stroke-width=\"1.75\"";
    std::string const to = "stroke-width=\"" + std::string(stroke_width) + "\"";
    // The search resumes after the inserted text, so the loop ends even when the new width is 1.75
    // itself.
    for (auto at = svg.find(from); at != std::string::npos; at = svg.find(from, at + to.size()))
        svg.replace(at, from.size(), to);
    return svg;
}

std::string const& menu_check() {
    static std::string const glyph = check_glyph("2.4");
    return glyph;
}

std::string const& heavy_check() {
    static std::string const glyph = check_glyph("2.6");
    return glyph;
}

}
