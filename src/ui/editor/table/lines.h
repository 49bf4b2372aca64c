// lines: reading pipe table lines: a header line of cells between pipes, a delimiter line
// of dashes with optional colons naming each column's alignment, and body lines. "\|" is
// an escaped pipe inside a cell. Pure functions over the source and byte offsets.
#pragma once

#include "ui/editor/view/range.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace zorv_ui::editor::table {

using view::Range;

enum class Align { None, Left, Center, Right };

// The alignment a delimiter cell names ("---", ":--", ":-:", "--:"), or none when the
// text is not a delimiter cell.
std::optional<Align> read_align(std::string_view cell);

struct Cell {
    // The cell's text without spaces and tabs around it; for an empty cell the empty
    // range one byte after the slot's start, not past the slot's end.
    Range text;
    // Between the cell's pipes, spaces included.
    Range slot;
    // False for a filler cell added to a short row (both ranges empty at the row's trimmed end).
    bool written = true;
    bool operator==(Cell const&) const = default;
};

struct Split {
    std::vector<Range> slots;
    std::size_t trimmed_end = 0;
};

Split split(std::string_view text, std::size_t start, std::size_t end);
std::size_t columns_of(std::string_view text, std::size_t start, std::size_t end);

struct RuleColumns {
    bool all_aligns = false;
    std::size_t count = 0;
};
RuleColumns rule_columns(std::string_view text, std::size_t start, std::size_t end);

// The cells of one line, cut or filled to `count`.
std::vector<Cell> row(std::string_view text, std::size_t start, std::size_t end, std::size_t count);

struct Table {
    std::vector<Align> aligns;             // one per column
    std::vector<std::vector<Cell>> rows;   // row 0 is the header; the delimiter row is no row
    Range range;                           // header line start to last line end

    // The table formed by the first `count` lines, or none.
    static std::optional<Table> read(std::string_view text, std::vector<Range> const& lines, std::size_t count);
    // text[start..end] cut into lines at "\n" and read as a table.
    static std::optional<Table> around(std::string_view text, std::size_t start, std::size_t end);
    bool operator==(Table const&) const = default;
};

}
