// grid: a pipe table as texts, written back tidily: "| " cell " " … "|", each column
// padded to its widest cell in display cells (at least 3), a delimiter row of matching
// dashes, columns wider than 40 cells left unpadded with a 3-wide delimiter. `settle`
// rewrites the tables an edit touched and carries the selection by cell.
#pragma once

#include "ui/editor/edits/doc.h"
#include "ui/editor/table/lines.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_ui::editor::table {

struct Written {
    std::string text;
    std::vector<std::vector<std::size_t>> starts;  // per grid row, the offset of each cell's text
};

struct Grid {
    std::vector<std::vector<std::string>> rows;  // cell texts as written, escapes kept
    std::vector<Align> aligns;

    static Grid of(std::string_view text, Table const& table, std::optional<std::size_t> caret);
    static Grid blank(std::size_t rows, std::size_t columns);
    void insert_row(std::size_t index);
    std::size_t move_column(std::size_t from, std::size_t to);
    Written written() const;
    bool operator==(Grid const&) const = default;
};

std::optional<Grid> header_of(std::string_view line);

edits::Edited settle(std::string_view previous, edits::Edited edited);

}
