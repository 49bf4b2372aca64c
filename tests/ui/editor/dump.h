// dump: a presented block list as text, one block a line group, for golden files and
// readable failures.
#pragma once

#include "ui/editor/view/block.h"

#include <string>
#include <vector>

namespace editor_test {

std::string dump(std::vector<zorv_ui::editor::view::Block> const& blocks);

}
