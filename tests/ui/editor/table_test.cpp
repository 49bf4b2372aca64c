// Pipe table lines, tidy writing and settling after edits.
#include "marks.h"

#include "ui/editor/table/grid.h"
#include "ui/editor/table/lines.h"

#include <gtest/gtest.h>

namespace {

namespace table = zorv_ui::editor::table;
using editor_test::mark;
using editor_test::unmark;

// The slots are offset ranges into the line; they are copied out as strings with their padding, so
// the cases can show which spaces belong to a cell.
std::vector<std::string> slots(std::string_view line) {
    std::vector<std::string> out;
    for (auto r : table::split(line, 0, line.size()).slots)
        out.emplace_back(line.substr(r.start, r.size()));
    return out;
}

TEST(EditorTableLines, SplitsAtUnescapedPipes) {
    struct Row {
        char const* line;
        std::vector<std::string> slots;
    } const rows[] = {
        {"| a | b |", {" a ", " b "}},
        {"a|b", {"a", "b"}},
        {"| a \\| b |", {" a \\| b "}},
        {"| a \\|", {" a \\|"}},  // an escaped closing pipe stays in the cell
        {"|", {""}},
        {"   ", {""}},
    };
    for (auto const& r : rows)
        EXPECT_EQ(slots(r.line), r.slots) << r.line;
    // The trimmed end is the offset just after the "x" at 2, not the line's length of 5.
    EXPECT_EQ(table::split("  x  ", 0, 5).trimmed_end, 3u);
    // A blank line still has one slot, empty and placed at the line's end.
    EXPECT_EQ(table::split("   ", 0, 3).slots[0], (table::Range{3, 3}));
}

// placeholder
TEST(EditorTableLines, DelimiterCells) {
    using table::Align;
    // A colon on either side sets the alignment and spaces around the cell are ignored, but at
    // least one hyphen is required, so ":" and "::" are refused.
    EXPECT_EQ(table::read_align("---"), Align::None);
    EXPECT_EQ(table::read_align(" :-- "), Align::Left);
    EXPECT_EQ(table::read_align(":-:"), Align::Center);
    EXPECT_EQ(table::read_align("--:"), Align::Right);
    for (auto bad : {":", "::", ":-x", "", "  "})
        EXPECT_FALSE(table::read_align(bad)) << bad;
}

TEST(EditorTableLines, ReadsTablesAndFillsShortRows) {
    std::string const t = "| a | b |\n|---|---|\n| 1 | 2 | 3 |\n| x |";
    auto const read = table::Table::around(t, 0, t.size());
    ASSERT_TRUE(read);
    // Four lines give three rows, because the delimiter line is not kept as a row.
    ASSERT_EQ(read->rows.size(), 3u);
    EXPECT_EQ(read->rows[1].size(), 2u);  // the extra cell is dropped
    EXPECT_FALSE(read->rows[2][1].written);
    // A cell the line lacks is marked as not written and gets an empty range at the end of its
    // row, here the end of the text.
    EXPECT_EQ(read->rows[2][1].text, (table::Range{t.size(), t.size()}));
    EXPECT_EQ(read->range, (table::Range{0, t.size()}));
    // The range leaves out the padding: "a" follows a pipe and a space, so it is 2..3.
    EXPECT_EQ(read->rows[0][0].text, (table::Range{2, 3}));
    std::string const empty_cell = "|  | b |\n|---|---|";
    // An empty cell's range sits one space after its pipe, at offset 2.
    EXPECT_EQ(table::Table::around(empty_cell, 0, empty_cell.size())->rows[0][0].text, (table::Range{2, 2}));
    // The delimiter must have as many cells as the header, neither fewer nor more, and a header
    // line alone is no table.
    for (std::string bad : {"| a | b |\n|---|", "| a |\n|---|---|", "| a |"})
        EXPECT_FALSE(table::Table::around(bad, 0, bad.size())) << bad;
    std::string const cut = "| é |\n|---|";
    // The "é" takes bytes 2 and 3, so an end of 3 cuts it in half and no table is given.
    EXPECT_FALSE(table::Table::around(cut, 0, 3));  // off a character boundary
}

TEST(EditorTableGrid, WritesTidyWithCellStarts) {
    table::Grid g{{{"Name", "Qty"}, {"Tea", "2"}}, {table::Align::Left, table::Align::Right}};
    auto const w = g.written();
    // Alignment shows in the delimiter row only; the cells of the right-aligned column are still
    // padded on the right.
    EXPECT_EQ(w.text, "| Name | Qty |\n| :--- | --: |\n| Tea  | 2   |");
    // Byte offsets of each cell's text, with no entry for the delimiter line. Each line is 14
    // bytes and a break, so the body row starts at 30 and its cells at 30 + 2 and 30 + 9.
    EXPECT_EQ(w.starts, (std::vector<std::vector<std::size_t>>{{2, 9}, {32, 39}}));
    EXPECT_EQ(table::Grid{}.written().text, "");
}

TEST(EditorTableGrid, WidthsInDisplayCells) {
    std::string const wide(41, 'w');
    table::Grid g{{{"中文", "e\xCC\x81", "🙂", wide}, {"x", "y", "z", "q"}},
                  {table::Align::None, table::Align::None, table::Align::None, table::Align::Center}};
    // Padding counts cells, not bytes: "中文" takes four, the accented "e" one, the face two. The
    // 41-cell word does not widen its column, so the delimiter stays ":-:" and "q" gets no
    // padding.
    EXPECT_EQ(g.written().text, "| 中文 | e\xCC\x81   | 🙂  | " + wide + " |\n| ---- | --- | --- | :-: |\n| x    | y   | z   | q |");
}

TEST(EditorTableGrid, MovesColumnsAndReadsHeaders) {
    table::Grid g{{{"a", "b", "c"}, {"1"}}, {table::Align::Left, table::Align::None, table::Align::Right}};
    // The target is a gap counted before the column is taken out: moving column 0 to gap 2 puts it
    // between "b" and "c", at index 1.
    EXPECT_EQ(g.move_column(0, 2), 1u);
    EXPECT_EQ(g.rows[0], (std::vector<std::string>{"b", "a", "c"}));
    // A row shorter than the grid is not filled up by the move.
    EXPECT_EQ(g.rows[1], (std::vector<std::string>{"1"}));
    EXPECT_EQ(g.aligns[1], table::Align::Left);
    // A gap past the end means the last place, and a column that does not exist is returned as
    // given.
    EXPECT_EQ(g.move_column(2, 9), 2u);
    EXPECT_EQ(g.move_column(7, 0), 7u);
    auto const h = table::header_of("  | a | b |  ");
    ASSERT_TRUE(h);
    // A typed header line gives a grid with one empty body row. It needs a pipe at both ends, the
    // closing one unescaped, and at least one cell that is not blank.
    EXPECT_EQ(h->rows, (std::vector<std::vector<std::string>>{{"a", "b"}, {"", ""}}));
    for (auto bad : {"|", "| a \\|", "|  |  |", "a | b", "| \u3000 | \u00A0 |"})
        EXPECT_FALSE(table::header_of(bad)) << bad;
    // The line and its cells are trimmed of any white space, a no-break or ideographic
    // space included.
    auto const wide = table::header_of("\u3000| a\u3000 | \u00A0b |\u00A0");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->rows, (std::vector<std::vector<std::string>>{{"a", "b"}, {"", ""}}));
}

struct Settle {
    char const* name;
    char const* before;  // the text before the edit
    char const* edited;  // the edit's result, marked
    char const* settled;
};

// The caret's place decides what is kept: a space typed just before it stays part of the cell,
// while the same space is trimmed once the caret is elsewhere. A caret on the delimiter row has no
// cell to follow and goes to the table's start.
TEST(EditorTableSettle, RewritesTouchedTablesAndCarriesTheCaret) {
    Settle const cases[] = {
        {"typing widens the column", "| a   | b   |\n| --- | --- |\n| x   | y   |",
         "| abcd‸   | b   |\n| --- | --- |\n| x   | y   |", "| abcd‸ | b   |\n| ---- | --- |\n| x    | y   |"},
        {"a typed trailing space stays", "| a |\n| --- |", "| a ‸ |\n| --- |", "| a ‸  |\n| --- |"},
        {"and goes once the caret leaves", "| a   |\n| --- |\n\nx", "| a    |\n| --- |\n\nx‸", "| a   |\n| --- |\n\nx‸"},
        {"extra cells dropped, short rows filled", "| a | b |\n|---|---|\n| 1 | 2 | 3 |\n| x |",
         "| a | b |\n|---|---|\n| 1 | 2 | 3 |\n| xy‸ |", "| a   | b   |\n| --- | --- |\n| 1   | 2   |\n| xy‸  |     |"},
        {"escaped pipe kept", "| a |\n|---|", "| a\\|b‸ |\n|---|", "| a\\|b‸ |\n| ---- |"},
        {"outside tables untouched", "| a |\n|---|\n\nx", "| a |\n|---|\n\nxy‸", "| a |\n|---|\n\nxy‸"},
        {"both tables of a paste", "", "| a |\n|-|\n\n| bb |\n|-|‸", "| a   |\n| --- |\n\n| bb  |\n| --- |‸"},
        {"caret on the delimiter row", "| a |\n|--|", "| a |\n|-‸--|", "‸| a   |\n| --- |"},
    };
    for (auto const& c : cases) {
        auto const m = unmark(c.edited);
        // Settling gets the text before the edit as well, which lets it tell a touched table from
        // one the edit left alone.
        auto const out = table::settle(c.before, {m.text, m.start, m.end});
        EXPECT_EQ(mark(out), c.settled) << c.name;
    }
}

}
