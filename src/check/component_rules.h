// component_rules: kit components used in ways that can't work in this system: a canvas
// with children or ink without a stroke handler, a motion that scales or turns a box, a
// player nothing could start, misplaced tabs, a popover without what it opens, shortcuts
// the program keeps or can't read, links that are no web addresses, and colour codes
// where only theme tokens belong.
#pragma once

#include "check/syntax.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zorv_check::component_rules {

// The problems of one parsed file, as (byte offset, message), in source order.
std::vector<std::pair<std::uint32_t, std::string>> problems(syntax::Tree const& tree, std::string_view text);

}
