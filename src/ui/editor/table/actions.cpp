/*
 * Carries out table actions by reading the pipe table into a Grid, changing it and writing it back
 * over the table's range. act is the way in: deleting the table goes straight to remove, while
 * other actions change the grid and end in write_over, which also turns the caret's cell and
 * offset into a text offset. fit_for_a_cell stands apart and prepares text before it is inserted.
 */
#include "ui/editor/table/actions.h"

#include <algorithm>

namespace zorv_ui::editor::table {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Changes the grid and points the caret at the cell it should follow. Row 0 is the header, so
// moving row 1 up, or deleting row 0, makes another row the header. Moves keep the caret's offset;
// inserts and deletes set it to 0.
void act_on_grid(Grid& g, CellCaret& caret, Simple action) {
    auto const rows = g.rows.size();
    auto const columns = g.aligns.size();
    auto const r = caret.row;
    auto const c = caret.column;
    // Clamped to the end because a row may hold fewer cells than the table has columns.
    auto const at = [](auto& v, std::size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(std::min(i, v.size())); };
    switch (action) {
    case Simple::InsertRowAbove:
        g.insert_row(r);
        caret.offset = 0;
        break;
    case Simple::InsertRowBelow:
        g.insert_row(r + 1);
        caret.row = r + 1;
        caret.offset = 0;
        break;
    case Simple::MoveRowUp:
        if (r < rows) {
            auto row = std::move(g.rows[r]);
            g.rows.erase(at(g.rows, r));
            auto const to = r == 0 ? 0 : r - 1;
            g.rows.insert(at(g.rows, to), std::move(row));
            caret.row = to;
        }
        break;
    case Simple::MoveRowDown:
        if (r < rows) {
            auto row = std::move(g.rows[r]);
            g.rows.erase(at(g.rows, r));
            // Taken from the count before the erase: with 3 rows and r 1, to is 2, which is the
            // end of the 2 rows left.
            auto const to = std::min(r + 1, rows - 1);
            g.rows.insert(at(g.rows, to), std::move(row));
            caret.row = to;
        }
        break;
    case Simple::DeleteRow:
        if (rows >= 2 && r < rows) {
            g.rows.erase(at(g.rows, r));
            caret.row = std::min(r, g.rows.size() - 1);
            caret.offset = 0;
        }
        break;
    case Simple::InsertColumnLeft:
    case Simple::InsertColumnRight: {
        auto const to = action == Simple::InsertColumnLeft ? c : c + 1;
        for (auto& row : g.rows)
            row.insert(at(row, to), std::string());
        g.aligns.insert(at(g.aligns, to), Align::None);
        caret.column = to;
        caret.offset = 0;
        break;
    }
    case Simple::MoveColumnLeft: caret.column = g.move_column(c, c == 0 ? 0 : c - 1); break;
    // move_column counts positions before the column is taken out, so one step right is c + 2:
    // from 1, the 3 passed in becomes 2.
    case Simple::MoveColumnRight: caret.column = g.move_column(c, c + 2); break;
    case Simple::DeleteColumn:
        if (columns >= 2 && c < columns) {
            for (auto& row : g.rows)
                if (c < row.size())
                    row.erase(at(row, c));
            g.aligns.erase(at(g.aligns, c));
            caret.column = std::min(c, g.aligns.size() - 1);
            caret.offset = 0;
        }
        break;
    case Simple::DeleteTable: break;
    }
}

}

edits::Edited act(std::string_view text, Table const& table, CellCaret caret, Action const& action) {
    if (auto const* s = std::get_if<Simple>(&action); s && *s == Simple::DeleteTable)
        return remove(text, table);
    auto grid = Grid::of(text, table, std::nullopt);
    if (auto const* a = std::get_if<AlignColumn>(&action)) {
        if (caret.column < grid.aligns.size())
            grid.aligns[caret.column] = a->align;
    } else {
        act_on_grid(grid, caret, std::get<Simple>(action));
    }
    return write_over(text, table.range.start, table.range.end, grid, caret);
}

edits::Edited write_over(std::string_view text, std::size_t start, std::size_t end, Grid const& grid, CellCaret caret) {
    auto const w = grid.written();
    std::string out;
    out += view::slice(text, 0, start);
    out += w.text;
    out += view::slice(text, end, text.size());
    std::size_t at = std::min(start, out.size());  // a cell that does not exist puts the caret at the table
    if (caret.row < w.starts.size() && caret.column < w.starts[caret.row].size()) {
        // Rows are written to the full column count, so the caret may name a cell the grid row
        // lacks. It counts as empty, and the offset becomes 0.
        auto const& cell = caret.row < grid.rows.size() && caret.column < grid.rows[caret.row].size() ? grid.rows[caret.row][caret.column]
                                                                                                       : std::string();
        // With start 100, a cell beginning at 2 in the written table, the text abc and a caret
        // offset of 9, the caret lands at 100 + 2 + 3 = 105.
        auto const offset = w.starts[caret.row][caret.column] + std::min(caret.offset, cell.size());
        at = start + view::floor_boundary(w.text, offset);
    }
    return {std::move(out), at, at};
}

edits::Edited remove(std::string_view text, Table const& table) {
    auto before = text.substr(0, std::min(table.range.start, text.size()));
    auto after = text.substr(std::min(table.range.end, text.size()));
    // When text follows, the gap before the table stays and the one after it goes, so the
    // neighbours keep one separation and the caret stands at the following text. When nothing but
    // white space follows, that goes too, along with the white space before the table.
    if (std::any_of(after.begin(), after.end(), [](char c) { return !is_space(c); })) {
        while (!after.empty() && is_space(after.front()))
            after.remove_prefix(1);
        return {std::string(before) + std::string(after), before.size(), before.size()};
    }
    while (!before.empty() && is_space(before.back()))
        before.remove_suffix(1);
    return {std::string(before), before.size(), before.size()};
}

std::string fit_for_a_cell(std::string_view text, bool escaped) {
    std::string out;
    // An odd count means the next pipe is already escaped. So a|b gains a backslash, a\|b stays as
    // it is, and a pipe after two backslashes gets one more.
    std::size_t backslashes = escaped ? 1 : 0;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            out += ' ';
            backslashes = 0;
        } else if (c == '\\') {
            out += c;
            ++backslashes;
        } else if (c == '|') {
            out += backslashes % 2 == 1 ? "|" : "\\|";
            backslashes = 0;
        } else {
            out += c;
            backslashes = 0;
        }
    }
    return out;
}

}
