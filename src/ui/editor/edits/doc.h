// doc: what every editing operation reads and gives back, and the range functions they
// share. An operation takes the source with the blocks presented from exactly that source
// and returns a new source with a new selection; it never edits blocks, and the editor
// presents the new source before the next operation.
#pragma once

#include "ui/editor/view/block.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_ui::editor::edits {

using view::Range;

struct Doc {
    std::string_view text;
    std::vector<view::Block> const& blocks;
};

struct Edited {
    std::string text;
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(Edited const&) const = default;
};

struct Replacement {
    Range range;
    std::string with;
};

// Sorted by start, empty ranges dropped, overlapping or touching ranges joined.
std::vector<Range> merged(std::vector<Range> ranges);
// Every range minus every range to take away, in the order of the first list.
std::vector<Range> subtract(std::vector<Range> const& ranges, std::vector<Range> const& away);
// The replacements applied in one pass, the caret carried along.
Edited replace(std::string_view text, std::vector<Replacement> replacements, std::size_t caret);
Edited insert_at(std::string_view text, std::size_t at, std::string_view s);
Edited insert_at_keeping(std::string_view text, std::size_t at, std::string_view s, std::size_t caret);
Edited delete_plain(std::string_view text, std::size_t start, std::size_t end, std::size_t caret);
std::size_t line_start(std::string_view text, std::size_t offset);
Edited unchanged(std::string_view text, std::size_t caret);

// Paragraphs, headings, code lines and cells hold a caret; code blocks when they have a
// segment or an empty content; rules, pictures and notes never.
bool can_hold_caret(view::Block const& b);
// The first block that can hold a caret and whose content holds the offset (ends included).
std::optional<std::size_t> caret_block(Doc const& doc, std::size_t offset);

// The source range of the display range from..to, through the block's segments.
std::optional<Range> source_of(view::Block const& b, std::size_t from, std::size_t to);

}
