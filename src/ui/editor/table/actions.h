// actions: the table menu's row, column, alignment and table actions on the pipe table
// under the caret, written back tidily; removing a whole table; fitting inserted text into
// one cell. Each result is a caret (both selection ends equal).
#pragma once

#include "ui/editor/edits/doc.h"
#include "ui/editor/table/grid.h"
#include "ui/editor/table/lines.h"

#include <string>
#include <string_view>
#include <variant>

namespace zorv_ui::editor::table {

enum class Simple {
    InsertRowAbove,
    InsertRowBelow,
    MoveRowUp,
    MoveRowDown,
    DeleteRow,
    InsertColumnLeft,
    InsertColumnRight,
    MoveColumnLeft,
    MoveColumnRight,
    DeleteColumn,
    DeleteTable,
};
struct AlignColumn {
    Align align = Align::Left;
};
using Action = std::variant<Simple, AlignColumn>;

// Where the caret goes in a written table; an offset past the cell's end puts it at the end.
struct CellCaret {
    std::size_t row = 0;  // 0 is the header row
    std::size_t column = 0;
    std::size_t offset = 0;
    bool operator==(CellCaret const&) const = default;
};

edits::Edited act(std::string_view text, Table const& table, CellCaret caret, Action const& action);
edits::Edited write_over(std::string_view text, std::size_t start, std::size_t end, Grid const& grid, CellCaret caret);
edits::Edited remove(std::string_view text, Table const& table);
// Line ends become spaces and bare pipes are escaped; `escaped` tells whether the place of
// insertion follows an odd number of backslashes.
std::string fit_for_a_cell(std::string_view text, bool escaped);

}
