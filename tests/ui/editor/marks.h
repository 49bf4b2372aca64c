// marks: the notation of the editing tests: a source with "‸" for a caret or "⟦" and "⟧"
// around a selection, read into text and offsets and written back from an edit's result.
#pragma once

#include "ui/editor/edits/doc.h"

#include <string>
#include <string_view>

namespace editor_test {

struct Marked {
    std::string text;
    std::size_t start = 0;
    std::size_t end = 0;
};

Marked unmark(std::string_view marked);
std::string mark(zorv_ui::editor::edits::Edited const& e);

}
