// Keys inside a pipe table: Tab and Shift-Tab between cells (a row added after the last),
// Enter down a column, Backspace and Delete that never merge cells, text made to fit one
// cell; and the row, column and whole-table menus with their actions.
#include "ui/editor/editor.h"

#include "ui/editor/table/grid.h"

#include <algorithm>
#include "gui/app.h"

namespace zorv_ui::editor {
namespace {

// std::get throws when the block is not a cell, so callers check the kind first.
view::Place const& place_of(view::Block const& b) { return std::get<view::Cell>(b.kind).place; }

// Decides both how a menu entry is shown and whether table_act carries it out, so the two cannot
// disagree. `rows` counts the header but not the delimiter line: in a table of 3 rows, row 2
// cannot move down, since 2 + 1 < 3 is false. Alignment choices are not Simple actions and are
// always enabled.
bool enabled(table::Action const& action, std::size_t row, std::size_t column, std::size_t rows, std::size_t columns) {
    auto const* s = std::get_if<table::Simple>(&action);
    if (!s)
        return true;
    switch (*s) {
    case table::Simple::MoveRowUp: return row != 0;
    case table::Simple::MoveRowDown: return row + 1 < rows;
    case table::Simple::DeleteRow: return rows > 1;
    case table::Simple::MoveColumnLeft: return column != 0;
    case table::Simple::MoveColumnRight: return column + 1 < columns;
    case table::Simple::DeleteColumn: return columns > 1;
    default: return true;
    }
}

// The order here is the order of the menu entries. The list is built once and lives as long as the
// program, so returning a reference is sound.
std::vector<table::Action> const& row_actions() {
    static std::vector<table::Action> const list{table::Simple::InsertRowAbove, table::Simple::InsertRowBelow,
                                                 table::Simple::MoveRowUp, table::Simple::MoveRowDown,
                                                 table::Simple::DeleteRow};
    return list;
}

std::vector<table::Action> const& column_actions() {
    static std::vector<table::Action> const list{
        table::AlignColumn{table::Align::Left}, table::AlignColumn{table::Align::Center},
        table::AlignColumn{table::Align::Right}, table::Simple::InsertColumnLeft, table::Simple::InsertColumnRight,
        table::Simple::MoveColumnLeft, table::Simple::MoveColumnRight, table::Simple::DeleteColumn};
    return list;
}

}

// Returns a range of block indices, not of bytes. It widens from `index` in both directions while
// neighbours are cells with the same `whole`, which is what tells two adjacent tables apart.
std::optional<Range> Editor::table_cells(std::size_t index) const {
    if (index >= blocks.size() || !view::is<view::Cell>(blocks[index].kind))
        return std::nullopt;
    auto const whole = blocks[index].whole;
    auto same = [&](std::size_t j) { return view::is<view::Cell>(blocks[j].kind) && blocks[j].whole == whole; };
    std::size_t first = index, last = index + 1;
    while (first > 0 && same(first - 1))
        --first;
    while (last < blocks.size() && same(last))
        ++last;
    return Range{first, last};
}

std::optional<std::size_t> Editor::cell_at(std::size_t offset) const {
    auto i = caret_block_of(offset);
    if (i && view::is<view::Cell>(blocks[*i].kind))
        return i;
    return std::nullopt;
}

void Editor::select_whole(std::size_t a, std::size_t b, Cx& cx) { select_raw(a, b, cx); }

// Reads the table afresh from the source and builds the entries for the cell the menu was opened
// on. An entry without a value divides two groups: the Table kind gives 5 row entries, a divider,
// 8 column entries, a divider and the delete entry, 16 in all. The result is empty when the menu
// is closed, its cell is gone or the table cannot be read.
std::vector<std::optional<TableEntry>> Editor::table_menu_actions(TableMenuKind kind) const {
    std::vector<std::optional<TableEntry>> out;
    if (!table_menu || table_menu->cell >= blocks.size() || !view::is<view::Cell>(blocks[table_menu->cell].kind))
        return out;
    auto const& cell = blocks[table_menu->cell];
    auto t = table::Table::around(source, cell.whole.start, cell.whole.end);
    if (!t)
        return out;
    auto const& place = place_of(cell);
    std::size_t const rows = t->rows.size(), columns = t->aligns.size();
    auto const align = place.column < t->aligns.size() ? t->aligns[place.column] : table::Align::None;
    auto add = [&](std::vector<table::Action> const& list) {
        for (auto const& a : list) {
            bool checked = false;
            // Only alignment entries can be checked; a column with Align::None has none checked.
            if (auto const* al = std::get_if<table::AlignColumn>(&a))
                checked = al->align == align;
            out.push_back(TableEntry{a, enabled(a, place.row, place.column, rows, columns), checked});
        }
    };
    if (kind != TableMenuKind::Column)
        add(row_actions());
    if (kind == TableMenuKind::Table)
        out.push_back(std::nullopt);
    if (kind != TableMenuKind::Row)
        add(column_actions());
    if (kind == TableMenuKind::Table) {
        out.push_back(std::nullopt);
        out.push_back(TableEntry{table::Simple::DeleteTable, true, false});
    }
    return out;
}

void Editor::table_act(table::Action const& action, Cx& cx) {
    if (!table_menu)
        return;
    // The menu is cleared before any check, so it closes even when the action is then refused. The
    // copy keeps the cell index usable afterwards.
    auto const menu = *std::exchange(table_menu, std::nullopt);
    cx.notify();
    if (menu.cell >= blocks.size() || !view::is<view::Cell>(blocks[menu.cell].kind))
        return;
    auto const& cell = blocks[menu.cell];
    auto const place = place_of(cell);
    // The caret keeps its distance from the start of the cell's content only when it is in the
    // menu's own cell; otherwise the action gets offset 0.
    std::size_t offset = 0;
    if (auto holder = caret_block_of(head()); holder && *holder == menu.cell)
        offset = head() > cell.content.start ? head() - cell.content.start : 0;
    auto t = table::Table::around(source, cell.whole.start, cell.whole.end);
    // The table is read again here, so the action is tested against the source as it now stands,
    // not as it was when the menu was drawn.
    if (!t || !enabled(action, place.row, place.column, t->rows.size(), t->aligns.size()))
        return;
    apply(table::act(source, *t, {place.row, place.column, offset}, action), StepKind::Other, cx);
}

// Returns false only when the block is not a table cell. On the first cell, outdent leaves the
// caret where it is and still returns true.
bool Editor::table_shift(std::size_t cell, bool outdent, Cx& cx) {
    auto cells = table_cells(cell);
    if (!cells)
        return false;
    if (outdent) {
        if (cell > cells->start) {
            std::size_t const to = blocks[cell - 1].content.end;
            set_selection(to, to, false, cx);
        }
        return true;
    }
    // `end` is exclusive, so this holds for every cell but the table's last.
    if (cell + 1 < cells->end) {
        std::size_t const to = blocks[cell + 1].content.end;
        set_selection(to, to, false, cx);
        return true;
    }
    auto const whole = blocks[cell].whole;
    auto t = table::Table::around(source, whole.start, whole.end);
    if (!t)
        return true;
    auto grid = table::Grid::of(source, *t, std::nullopt);
    // Taken before the insertion, so `rows` is also the index of the new row: a table of 3 rows
    // gets row 3, and the caret is asked for in its first column.
    std::size_t const rows = grid.rows.size();
    grid.insert_row(rows);
    apply(table::write_over(source, t->range.start, t->range.end, grid, {rows, 0, 0}), StepKind::Other, cx);
    return true;
}

// Tries three targets in turn: the cell below in the same column, the next block after the table
// that can hold a caret, and a new line made after the table.
void Editor::table_enter(std::size_t cell, Cx& cx) {
    auto cells = table_cells(cell);
    if (!cells)
        return;
    auto const place = place_of(blocks[cell]);
    for (std::size_t j = cells->start; j < cells->end; ++j) {
        auto const& p = place_of(blocks[j]);
        if (p.row == place.row + 1 && p.column == place.column) {
            std::size_t const to = blocks[j].content.end;
            set_selection(to, to, false, cx);
            return;
        }
    }
    for (std::size_t j = cells->end; j < blocks.size(); ++j)
        if (caret_block_at(j)) {
            // Asking for the later source offset puts the caret past hidden syntax at the start of
            // that block.
            std::size_t const to = blocks[j].to_source(0, true);
            set_selection(to, to, false, cx);
            return;
        }
    std::size_t const at = blocks[cell].whole.end;
    auto text = source;
    // Two line breaks, because text on the very next line would be read as another table row. With
    // the table ending at 40, the caret goes to 42.
    text.insert(at, "\n\n");
    apply({std::move(text), at + 2, at + 2}, StepKind::Other, cx);
}

// A selection that is exactly a table removes it.
static std::optional<edits::Edited> removed_table(Editor const& e) {
    if (e.start >= e.end)
        return std::nullopt;
    // Every cell carries the table's full range, so the first match is enough.
    for (auto const& b : e.blocks)
        if (view::is<view::Cell>(b.kind) && b.whole.start == e.start && b.whole.end == e.end) {
            if (auto t = table::Table::around(e.source, e.start, e.end))
                return table::remove(e.source, *t);
            return std::nullopt;
        }
    return std::nullopt;
}

// Returns true when the key has been dealt with, even if nothing changed. At the start of a cell
// it does nothing, since deleting backwards there would eat the pipe; inside the text it returns
// false.
bool Editor::table_backspace(Cx& cx) {
    if (auto removed = removed_table(*this)) {
        apply(std::move(*removed), StepKind::Other, cx);
        return true;
    }
    if (start != end)
        return false;
    auto cell = cell_at(head());
    if (!cell || blocks[*cell].to_display(head()) != 0)
        return false;
    auto cells = table_cells(*cell);
    auto const& place = place_of(blocks[*cell]);
    bool const empty = std::all_of(blocks.begin() + static_cast<long>(cells->start),
                                   blocks.begin() + static_cast<long>(cells->end),
                                   [](view::Block const& b) { return b.text.empty(); });
    // In the first cell of a wholly empty table the table is selected, so that a second Backspace
    // meets removed_table and deletes it.
    if (empty && place.row == 0 && place.column == 0)
        select_whole(blocks[*cell].whole.start, blocks[*cell].whole.end, cx);
    return true;
}

bool Editor::table_delete(Cx& cx) {
    if (auto removed = removed_table(*this)) {
        apply(std::move(*removed), StepKind::Other, cx);
        return true;
    }
    if (start != end)
        return false;
    auto cell = cell_at(head());
    // At or past the end of the cell's text the key is held back, which keeps the following pipe.
    return cell && blocks[*cell].to_display(head()) >= blocks[*cell].text.size();
}

// An odd run of backslashes before `at` would escape the first inserted byte, so that fact is
// passed on: one backslash gives true, two give false. `at` must not exceed the source length.
std::string Editor::fit_into_cell(std::size_t at, std::string_view text) const {
    std::size_t slashes = 0;
    while (slashes < at && source[at - 1 - slashes] == '\\')
        ++slashes;
    return table::fit_for_a_cell(text, slashes % 2 == 1);
}

}
