// glyphs: the check marks the controls draw, made from the check icon with a heavier
// stroke, each made once on first use.
#pragma once

#include <string>
#include <string_view>

namespace zorv_ui::controls {

// The check icon's SVG text with its stroke width "1.75" replaced by `stroke_width`.
std::string check_glyph(std::string_view stroke_width);

// A select menu's check (stroke 2.4) and a ticked check box's (stroke 2.6).
std::string const& menu_check();
std::string const& heavy_check();

}
