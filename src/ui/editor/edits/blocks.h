// blocks: editing whole blocks of the Markdown source: Enter and Shift-Enter (continuing
// lists, opening and leaving fenced code, ending items, leaving quotes, splitting
// paragraphs), Backspace at a block's start, and Tab and Shift-Tab on list items and in
// code blocks. An empty optional result means the operation does not apply.
#pragma once

#include "ui/editor/edits/doc.h"
#include "ui/editor/markdown/lines.h"

#include <optional>
#include <string>

namespace zorv_ui::editor::edits {

Edited split(Doc const& doc, std::size_t start, std::size_t end);
Edited line_break(Doc const& doc, std::size_t start, std::size_t end);
std::optional<Edited> shift(Doc const& doc, std::size_t start, std::size_t end, bool outdent);
std::optional<Edited> shift_item(Doc const& doc, view::Block const& block, bool outdent);

std::string quote_markers(std::size_t depth);
std::string trimmed_quote_markers(std::size_t depth);
std::string continuation(markdown::LinePrefix const& prefix);
std::string next_marker(markdown::LinePrefix const& prefix);
std::string paragraph_separator(markdown::LinePrefix const& prefix);

}
