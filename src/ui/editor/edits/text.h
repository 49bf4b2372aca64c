// text: deleting, typing, Backspace and Delete, mark toggles and paste on the Markdown
// source. Offsets lie on character boundaries; extended grapheme clusters decide what one
// Backspace or Delete removes.
#pragma once

#include "ui/editor/edits/doc.h"

#include <optional>
#include <string_view>

namespace zorv_ui::editor::edits {

// Removes the range, keeping pipe table structure, inline delimiters whose text partly
// stays, and code fences in pairs.
Edited delete_range(Doc const& doc, std::size_t start, std::size_t end);
Edited insert(Doc const& doc, std::size_t start, std::size_t end, std::string_view typed);
Edited backspace(Doc const& doc, std::size_t start, std::size_t end);
Edited delete_forward(Doc const& doc, std::size_t start, std::size_t end);

enum class Mark { Strong, Emphasis, Strike, Code };
Edited toggle(Doc const& doc, std::size_t start, std::size_t end, Mark mark);
Edited paste(Doc const& doc, std::size_t start, std::size_t end, std::string_view pasted);

// Backspace at the display start of the caret's block (block edits).
Edited backspace_at_block_start(Doc const& doc, std::size_t block, std::size_t caret);

// Two single words on two lines become two paragraphs; list lines, headings, table rows
// and hard-broken lines keep single line ends.
std::string paragraphs_for_plain_lines(std::string_view text);

// A newline, the trimmed quote markers of `depth`, a newline and the quote markers.
std::string quote_separator(std::size_t depth);

}
