// highlight: coloured runs of code for the code editor, by small rule sets per language
// (comment markers, string quotes, keywords, literal words, a few flags) applied by one
// left-to-right scan, plus scans of their own for markup and for Markdown. No grammars:
// a malformed construct is passed over as plain text.
#pragma once

#include "ui/editor/highlight/token.h"

#include <string_view>
#include <vector>

namespace zorv_ui::editor::highlight {

// Runs in ascending order, never overlapping; an unknown language, "" and "plain" give none.
std::vector<Run> highlight(std::string_view language, std::string_view code);
std::size_t string_end(std::string_view code, std::size_t start, std::string_view opener, bool multi_line);
std::size_t word_end(std::string_view code, std::size_t offset);

}
