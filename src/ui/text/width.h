// width: how many character cells a text takes in monospaced text, as tables are padded.
// East Asian wide and fullwidth characters and characters shown as emoji by default take
// two cells; combining marks, format characters and other zero-width characters none;
// everything else one. Offsets are UTF-8 byte offsets; invalid bytes count one cell each.
#pragma once

#include <cstddef>
#include <string_view>

namespace zorv_ui::text {

int cell_width(char32_t c);
std::size_t display_width(std::string_view text);

}
