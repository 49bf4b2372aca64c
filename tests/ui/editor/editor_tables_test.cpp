/*
 * Tests editing inside Markdown tables: walking the cells, adding and removing rows and tables,
 * fitting text into a cell, and the table menus. Most tests start from a two by two table, put the
 * caret at an offset found in the source, press a key, then check the source or the caret's cell.
 * What matters throughout is that the source stays a well-formed table.
 */
#include "editor_harness.h"

#include <gtest/gtest.h>

using namespace editor_test;
using zorv_ui::editor::Cx;
using zorv_ui::editor::TableMenuKind;
namespace view = zorv_ui::editor::view;

namespace {

view::Place place_at(Editor const& e) {
    auto cell = e.cell_at(e.head());
    EXPECT_TRUE(cell);
    // EXPECT_TRUE does not stop the test, so a caret outside a cell gives a default place instead
    // of reading an empty optional.
    return cell ? std::get<view::Cell>(e.blocks[*cell].kind).place : view::Place{};
}

// "a" is at offset 2, so 2 and 3 are the caret places around it. The dashed line counts as no row:
// "c" and "d" are in row 1.
std::string const two_by_two = "| a | b |\n| --- | --- |\n| c | d |";

}

TEST(EditorTables, TabInTheLastCellAddsARowAsOneUndoStep) {
    Harness h;
    h.set_text(two_by_two);
    h.focus();
    std::size_t const d = h.e().source.find('d');
    h.select(d + 1, d + 1);
    h.key("tab");
    // The table has two line ends, and the added row brings a third.
    EXPECT_EQ(std::count(h.e().source.begin(), h.e().source.end(), '\n'), 3) << h.e().source;
    EXPECT_EQ(place_at(h.e()).row, 2u);
    EXPECT_EQ(place_at(h.e()).column, 0u);
    h.key("ctrl-z");
    EXPECT_EQ(h.e().source, two_by_two);
}

TEST(EditorTables, TabAndShiftTabWalkTheCells) {
    Harness h;
    h.set_text(two_by_two);
    h.focus();
    h.select(2, 2);  // the first header cell
    h.key("shift-tab");
    // There is no cell before the first, so the caret stays.
    EXPECT_EQ(h.e().head(), 2u);
    std::size_t const b = h.e().source.find('b');
    h.select(b, b);
    h.key("tab");
    EXPECT_EQ(place_at(h.e()).row, 1u);
    EXPECT_EQ(place_at(h.e()).column, 0u);
}

TEST(EditorTables, EnterGoesDownAColumnAndLeavesTheTableBelowItsLastRow) {
    Harness h;
    h.set_text(two_by_two);
    h.focus();
    h.select(2, 2);
    h.key("enter");
    EXPECT_EQ(place_at(h.e()).row, 1u);
    h.key("enter");
    // A blank line follows the table, so text typed at the caret does not become another row.
    EXPECT_EQ(h.e().source.substr(h.e().source.size() - 2), "\n\n");
    EXPECT_EQ(h.e().head(), h.e().source.size());
    EXPECT_FALSE(h.e().cell_at(h.e().head()));
}

TEST(EditorTables, BackspaceNeverMergesCellsAndRemovesAnEmptyTableInTwoPresses) {
    Harness h;
    h.set_text(two_by_two);
    h.focus();
    std::size_t const b = h.e().source.find('b');
    h.select(b, b);
    // The caret is at the cell's start, with only the separator before it; Delete at the end of
    // "d" below is the same case mirrored.
    h.key("backspace");
    EXPECT_EQ(h.e().source, two_by_two);
    std::size_t const d = h.e().source.find('d');
    h.select(d + 1, d + 1);
    h.key("delete");
    EXPECT_EQ(h.e().source, two_by_two);

    h.set_text("before\n\n|  |  |\n| --- | --- |\n|  |  |\n\nafter");
    // Two past the first pipe is between the two spaces of the empty cell.
    std::size_t const first = h.e().source.find('|') + 2;
    h.select(first, first);
    h.key("backspace");
    // The first press only selects the table, from its first pipe; the second deletes the
    // selection.
    EXPECT_LT(h.e().start, h.e().end);
    EXPECT_EQ(h.e().source.substr(h.e().start, 1), "|");
    h.key("backspace");
    EXPECT_EQ(h.e().source.find('|'), std::string::npos) << h.e().source;
}

TEST(EditorTables, TextIntoACellIsMadeToFitIt) {
    Harness h;
    h.set_text(two_by_two);
    h.focus();
    h.select(3, 3);  // after "a"
    h.update([](Editor& e, Cx& cx) { e.paste_text("x|y\nz", cx); });
    // A bare pipe would start a new cell and a line end would finish the row, so one is escaped
    // and the other becomes a space.
    EXPECT_NE(h.e().source.find("ax\\|y z"), std::string::npos) << h.e().source;
    h.key("shift-enter");
    EXPECT_NE(h.e().source.find("<br>"), std::string::npos);
}

TEST(EditorTables, ACommittedPipeStaysInItsCell) {
    Harness h;
    h.set_text(two_by_two);
    h.focus();
    h.select(3, 3);
    // Composes the pipe as marked text first, then commits it, as an input method does; the
    // committed text must be escaped like typed text.
    h.win().input_handler()->replace_and_mark_text_in_range(std::nullopt, "|", std::nullopt);
    h.window->run_until_idle();
    h.win().input_handler()->replace_text_in_range(std::nullopt, "|");
    h.window->run_until_idle();
    EXPECT_NE(h.e().source.find("a\\|"), std::string::npos) << h.e().source;
    EXPECT_EQ(h.e().source.substr(0, h.e().source.find('\n')).find("| b"), h.e().source.find("| b"));
}

TEST(EditorTables, MenusOfferTheirEntriesEnabledAndChecked) {
    Harness h;
    h.set_text("| a | b |\n| --- | --: |\n| c | d |");
    h.update([](Editor& e, Cx&) { e.table_menu = zorv_ui::editor::TableMenu{0, {}, TableMenuKind::Row}; });
    auto rows = h.e().table_menu_actions(TableMenuKind::Row);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_FALSE(rows[2]->enabled);  // move row up in the header
    EXPECT_TRUE(rows[3]->enabled);
    std::size_t const right = 1;  // the "b" cell
    h.update([&](Editor& e, Cx&) { e.table_menu = zorv_ui::editor::TableMenu{right, {}, TableMenuKind::Column}; });
    auto columns = h.e().table_menu_actions(TableMenuKind::Column);
    ASSERT_EQ(columns.size(), 8u);
    // The "--:" under "b" sets right alignment.
    EXPECT_TRUE(columns[2]->checked);  // align right
    EXPECT_FALSE(columns[0]->checked);
    EXPECT_FALSE(columns[6]->enabled);  // move column right in the last column
    EXPECT_EQ(h.e().table_menu_actions(TableMenuKind::Table).size(), 16u);
    // Acts on the menu still open at the "b" cell, and closes it.
    h.update([&](Editor& e, Cx& cx) { e.table_act(zorv_ui::editor::table::Simple::DeleteTable, cx); });
    EXPECT_EQ(h.e().source.find('|'), std::string::npos);
    EXPECT_FALSE(h.e().table_menu);
}
