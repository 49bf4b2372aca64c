// code: the code editor's display (one CodeLine block per line, coloured by the
// highlighter) and its editing operations over plain code: two-space indents, Enter keeping
// the indentation, closing brackets stepping back, Backspace to the previous even column,
// Tab and Shift-Tab over lines; and the find of the editor's find bar.
#pragma once

#include "ui/editor/edits/doc.h"
#include "ui/editor/view/block.h"

#include <string_view>
#include <vector>

namespace zorv_ui::editor::code {

inline constexpr std::string_view indent_unit = "  ";

std::vector<view::Block> present(std::string_view code, std::string_view language);
edits::Edited insert(edits::Doc const& doc, std::size_t start, std::size_t end, std::string_view typed);
edits::Edited split(edits::Doc const& doc, std::size_t start, std::size_t end);
edits::Edited backspace(edits::Doc const& doc, std::size_t start, std::size_t end);
edits::Edited delete_forward(edits::Doc const& doc, std::size_t start, std::size_t end);
edits::Edited shift(edits::Doc const& doc, std::size_t start, std::size_t end, bool outdent);
edits::Edited replaced(std::string_view text, std::size_t start, std::size_t end, std::string_view s);

// Every occurrence of the query, ignoring letter case, left to right and not overlapping.
std::vector<view::Range> matches(std::string_view code, std::string_view query);

}
