// The table menu's actions as cases: table, the cell the action is for, the result.
#include "marks.h"

#include "ui/editor/table/actions.h"

#include <gtest/gtest.h>

namespace {

namespace table = zorv_ui::editor::table;
using editor_test::mark;
using S = table::Simple;

// Already tidy, with each column padded to three cells, so a result differs from it by the action
// alone and not by realigning.
std::string const two_by_two = "| a   | b   |\n| --- | --- |\n| c   | d   |";

// The whole text must be one table. If none is found the failure is recorded and an empty string
// returned, so the empty optional is never dereferenced.
std::string acted(std::string const& text, table::CellCaret caret, table::Action action) {
    auto const t = table::Table::around(text, 0, text.size());
    EXPECT_TRUE(t);
    return t ? mark(table::act(text, *t, caret, action)) : std::string();
}

// A caret is row, column and offset in the cell; row 0 is the header and the delimiter line is not
// counted. The 9 in the first case lies past the end of "d".
TEST(EditorTableActions, RowsAndColumns) {
    struct Row {
        char const* name;
        table::CellCaret caret;
        table::Action action;
        char const* after;
    } const rows[] = {
        {"row below the last", {1, 1, 9}, S::InsertRowBelow, "| a   | b   |\n| --- | --- |\n| c   | d   |\n|     | ‸    |"},
        {"row above the header", {0, 0, 0}, S::InsertRowAbove, "| ‸    |     |\n| --- | --- |\n| a   | b   |\n| c   | d   |"},
        {"header up stays", {0, 0, 0}, S::MoveRowUp, "| ‸a   | b   |\n| --- | --- |\n| c   | d   |"},
        {"row 1 up becomes the header", {1, 0, 1}, S::MoveRowUp, "| c‸   | d   |\n| --- | --- |\n| a   | b   |"},
        {"delete the only body row", {1, 0, 0}, S::DeleteRow, "| ‸a   | b   |\n| --- | --- |"},
        {"column right of the last", {0, 1, 0}, S::MoveColumnRight, "| a   | ‸b   |\n| --- | --- |\n| c   | d   |"},
        {"column left", {1, 1, 0}, S::MoveColumnLeft, "| b   | a   |\n| --- | --- |\n| ‸d   | c   |"},
        {"insert column right", {0, 0, 0}, S::InsertColumnRight, "| a   | ‸    | b   |\n| --- | --- | --- |\n| c   |     | d   |"},
        {"delete column", {0, 0, 0}, S::DeleteColumn, "| ‸b   |\n| --- |\n| d   |"},
        {"align center", {1, 1, 0}, table::AlignColumn{table::Align::Center}, "| a   | b   |\n| --- | :-: |\n| c   | ‸d   |"},
    };
    for (auto const& r : rows)
        EXPECT_EQ(acted(two_by_two, r.caret, r.action), r.after) << r.name;
    // Deleting the only row or column leaves the table in place, merely tidied.
    EXPECT_EQ(acted("| a |\n|---|", {0, 0, 0}, S::DeleteRow), "| ‸a   |\n| --- |");
    EXPECT_EQ(acted("| a |\n|---|", {0, 0, 0}, S::DeleteColumn), "| ‸a   |\n| --- |");
}

TEST(EditorTableActions, RemovingATable) {
    std::string const between = "x\n\n| a |\n|---|\n\ny";
    // Bytes 3 to 14 are exactly the two table lines: three bytes for "x" and its breaks, six for
    // the header line, five for the delimiter.
    auto const t = table::Table::around(between, 3, 14);
    ASSERT_TRUE(t);
    // The blank line after the table goes with it, so "x" and "y" stay one blank line apart.
    EXPECT_EQ(mark(table::act(between, *t, {}, S::DeleteTable)), "x\n\n‸y");
    std::string const last = "x\n\n| a |\n|---|\n";
    // With nothing after the table, the breaks before it go instead and the caret ends behind "x".
    EXPECT_EQ(mark(table::remove(last, *table::Table::around(last, 3, 14))), "x‸");
}

// With false, a bare pipe gets a backslash and an escaped one is not escaped again; with true, the
// pipe stays bare. Each line break byte becomes one space, so "\r\n" gives two.
TEST(EditorTableActions, FittingTextIntoACell) {
    EXPECT_EQ(table::fit_for_a_cell("a|b", false), "a\\|b");
    EXPECT_EQ(table::fit_for_a_cell("a\\|b", false), "a\\|b");
    EXPECT_EQ(table::fit_for_a_cell("|", true), "|");
    EXPECT_EQ(table::fit_for_a_cell("a\r\nb", false), "a  b");
    EXPECT_EQ(table::fit_for_a_cell("a\nb", false), "a b");
}

}
