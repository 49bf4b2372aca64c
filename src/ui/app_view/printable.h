// printable: an app's current screen written as Markdown for printing, and the pipe
// table of a Table node. Reads the mirror and changes nothing.
#pragma once

#include "core/tree.h"

#include <string>
#include <vector>

namespace zorv_ui::app_view::printable {

// The header line, the divider line, then one line per row; bars in cells escaped and
// line feeds made spaces, so that each row stays one line of the table.
std::vector<std::string> table(zorv_core::tree::Props const& props);
std::string cell_text(std::string_view text);

}
