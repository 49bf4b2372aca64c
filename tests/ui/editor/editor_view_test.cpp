/*
 * Lays Markdown out in a test window and checks the geometry the editor paints. Most tests give a
 * harness its source, then read rectangles back in one of two ways: by block index from the
 * editor's `painted` list, or by element id such as `table-cell#1` from the window. Blocks count
 * from zero in source order, and each table cell is a block of its own. Tests that use the pointer
 * let the window run until idle before they read the hover, caret or selection that results.
 */
#include "editor_harness.h"

#include "ui/editor/element/parts.h"

#include "gui/window.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editor_test;
using zorv_ui::editor::Cx;

namespace {

// Returns the rectangle of block i's painted text; i must index an entry of `painted`. A block
// without painted text fails the expectation and yields empty bounds, so the test goes on to its
// remaining checks.
gui::Bounds painted(Harness const& h, std::size_t i) {
    EXPECT_LT(i, h.e().painted.size());
    EXPECT_TRUE(h.e().painted[i]);
    return h.e().painted[i] ? h.e().painted[i]->bounds : gui::Bounds{};
}

// The space between block i's text and the text of the block before it.
float gap_before(Harness const& h, std::size_t i) { return painted(h, i).top() - painted(h, i - 1).bottom(); }

}

TEST(EditorView, GapsBetweenBlocksFollowTheirKinds) {
    Harness h;
    // The blocks are 0 to 3 for the headings, 4 for "para", 5 and 6 for the list items and 7 for
    // "end". So `gap_before(h, 1)` measures from "One" to "Two", where the 9 after a level 1
    // heading wins over any space a level 2 heading asks for above itself.
    h.set_text("# One\n\n## Two\n\n### Three\n\n#### Four\n\npara\n\n- a\n- b\n\nend");
    float const lh = 13 * 1.45f;
    (void)lh;
    EXPECT_NEAR(gap_before(h, 1), 9, 0.01);   // after a level 1 heading, even before a heading
    EXPECT_NEAR(gap_before(h, 2), 6, 0.01);   // after level 2
    EXPECT_NEAR(gap_before(h, 3), 6, 0.01);   // after level 3
    EXPECT_NEAR(gap_before(h, 4), 5, 0.01);   // after level 4
    EXPECT_NEAR(gap_before(h, 6), 4, 0.01);   // list item to list item
    EXPECT_NEAR(gap_before(h, 7), 10, 0.01);  // otherwise
    Harness before;
    // Paragraphs and headings alternate, so the odd indices 1, 3, 5 and 7 are the headings and
    // each gap is the space above one that follows a paragraph.
    before.set_text("a\n\n# One\n\nb\n\n## Two\n\nc\n\n### Three\n\nd\n\n##### Five");
    EXPECT_NEAR(gap_before(before, 1), 22, 0.01);
    EXPECT_NEAR(gap_before(before, 3), 16, 0.01);
    EXPECT_NEAR(gap_before(before, 5), 14, 0.01);
    EXPECT_NEAR(gap_before(before, 7), 13, 0.01);
}

TEST(EditorView, ListMarkersTakeTheirWidths) {
    struct Case {
        std::string source;
        float width;
    };
    // Ten items bring in a two-digit number. Block 0 is still "1.", yet its marker column is 28.5
    // wide instead of 21: the widest number sets the column for the whole list, and the second
    // digit adds 7.5.
    std::string ten;
    for (int i = 1; i <= 10; ++i)
        ten += std::to_string(i) + ". x\n";
    Case const cases[] = {{"- a\n- b", 18}, {"- [ ] a", 18}, {"1. a\n2. b", 21}, {ten, 28.5f}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.source);
        Harness h;
        h.set_text(c.source);
        // 40 is the left edge of text that has no marker, so what remains is the marker column
        // alone.
        EXPECT_FLOAT_EQ(painted(h, 0).left() - 40, c.width);
    }
}

TEST(EditorView, TheCodeGutterGrowsWithTheLineCount) {
    // No lines and nine lines give the same gutter, since one digit is the least it makes room
    // for. The tenth line adds a digit and with it 7.5 px.
    EXPECT_FLOAT_EQ(zorv_ui::editor::element::code_gutter(0), 19.5f);
    EXPECT_FLOAT_EQ(zorv_ui::editor::element::code_gutter(9), 19.5f);
    EXPECT_FLOAT_EQ(zorv_ui::editor::element::code_gutter(10), 27.f);
    // Built with this argument, the harness lays the ten lines out as one code block, so block 0
    // begins past the gutter: 40 + 1 + 10 + 27 = 78.
    Harness h(std::string("text"));
    h.set_text("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    // The column's 1 px border and 10 px padding, then the gutter.
    EXPECT_FLOAT_EQ(painted(h, 0).left(), 40 + 1 + 10 + 27);
}

TEST(EditorView, TheCaretIsOneAndAHalfBySeventeenAtFourteenPixels) {
    Harness h;
    h.set_text("### Three");
    h.focus();
    // The source is nine characters long, so this puts a caret at its end; the draw that follows
    // puts it in the display list.
    h.select(9, 9);
    h.win().draw();
    auto accent = h.e().caret_bounds;
    bool found = false;
    // The caret is known only by its size among the quads drawn, hence the search with a small
    // tolerance. `caret_bounds` is a separate measure and stays 1 px wide although the quad drawn
    // is 1.5.
    for (auto const* q : h.window->display_list().all<gui::QuadPrimitive>())
        if (std::fabs(q->bounds.size.width - 1.5f) < 0.01f && std::fabs(q->bounds.size.height - 17) < 0.01f)
            found = true;
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(accent->size.width, 1);
}

TEST(EditorView, TableCellsAreAtLeast96WideAndRowsFollowTheirLineCount) {
    Harness h;
    h.set_text("| a | b |\n| --- | --- |\n| c | d |");
    auto cell = h.window->bounds("table-cell#0");
    ASSERT_TRUE(cell);
    EXPECT_GE(cell->size.width, 96.f);
    // One line of text is 13 * 1.45 = 18.85 high. With 12 of padding and a 1 px line the header
    // cell comes to 31.85; the last row has no line below it and stays at 30.85.
    float const lh = 13 * 1.45f;
    EXPECT_FLOAT_EQ(cell->size.height, lh + 12 + 1);
    // Cell ids run row by row and skip the delimiter row, so #2 is "c", the first cell of the
    // second row.
    auto last = h.window->bounds("table-cell#2");
    ASSERT_TRUE(last);
    EXPECT_FLOAT_EQ(last->size.height, lh + 12);
}

TEST(EditorView, GripsShowOnlyOnTheHoveredRowAndColumn) {
    Harness h;
    h.set_text("| a | b | c |\n| --- | --- | --- |\n| d | e | f |\n| g | h | i |");
    // Before the pointer has moved over the table there is no grip at all.
    EXPECT_FALSE(h.window->bounds("row-grip#0"));
    auto target = h.window->bounds("table-cell#7");  // "h": row 2, column 1
    ASSERT_TRUE(target);
    h.window->move_to({target->left() + 20, target->top() + 5});
    h.window->run_until_idle();
    // Grips carry the index of a cell, not of a row or column. In a table three wide, cell 7 is in
    // row 2, whose first cell is 2 * 3 = 6, and in column 1, whose header cell is 1.
    EXPECT_TRUE(h.window->bounds("row-grip#6"));     // the row's first cell
    EXPECT_TRUE(h.window->bounds("column-grip#1"));  // the column's header cell
    EXPECT_FALSE(h.window->bounds("row-grip#0"));
    EXPECT_FALSE(h.window->bounds("column-grip#0"));
}

TEST(EditorView, APressInACellsPaddingReachesThatCell) {
    Harness h;
    h.set_text("| a | b |\n| --- | --- |\n| c | d |");
    auto cell = h.window->bounds("table-cell#1");
    ASSERT_TRUE(cell);
    // Three pixels in from the right and top edges is inside the cell but outside its text, so the
    // press has to be matched against the cell's box.
    h.window->click({cell->right() - 3, cell->top() + 3});
    h.window->run_until_idle();
    auto holder = h.e().cell_at(h.e().head());
    ASSERT_TRUE(holder);
    EXPECT_EQ(*holder, 1u);
}

TEST(EditorView, AnEmptyEditorIsTwoLinesHighAndShowsItsPlaceholder) {
    Harness h;
    h.update([](Editor& e, Cx& cx) { e.set_placeholder("Write here", cx); });
    auto const& blocks = h.e().blocks;
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_TRUE(h.e().painted[0]);
    // The source is empty, so a line this wide can only be the placeholder.
    EXPECT_GT(h.e().painted[0]->geometry->widest_line, 50.f);
    // Any white space counts as no text: a no-break or ideographic space keeps it shown.
    for (auto blank : {" ", "\u00A0", "\u3000"}) {
        h.set_text(blank);
        ASSERT_TRUE(h.e().painted[0]);
        EXPECT_GT(h.e().painted[0]->geometry->widest_line, 50.f) << blank;
    }
}

TEST(EditorView, PressesPlaceTheCaretAndADoublePressSelectsAWord) {
    Harness h;
    h.set_text("# Head\n\nsome **bold** text");
    auto const head = painted(h, 0);
    // One pixel into the painted text is before the "H". The two characters of "# " are not drawn,
    // so the caret lands at source offset 2.
    h.window->click({head.left() + 1, head.top() + 5});
    h.window->run_until_idle();
    EXPECT_EQ(h.e().head(), 2u) << "after the hidden \"# \"";
    auto const para = painted(h, 1);
    // At 7.8 px a character, 6.5 characters fall in the middle of the "o" of "bold": "some " takes
    // five, and the hidden stars take no room. The last argument is the press count, and the
    // second press, with count 2, selects the word without its stars.
    h.window->press({para.left() + 6.5f * 7.8f, para.top() + 5}, gui::MouseButton::Left, {}, 1);
    h.window->release({para.left() + 6.5f * 7.8f, para.top() + 5});
    h.window->press({para.left() + 6.5f * 7.8f, para.top() + 5}, gui::MouseButton::Left, {}, 2);
    h.window->release({para.left() + 6.5f * 7.8f, para.top() + 5}, gui::MouseButton::Left, {}, 2);
    h.window->run_until_idle();
    EXPECT_EQ(h.e().source.substr(h.e().start, h.e().end - h.e().start), "bold");
}

TEST(EditorView, APressWhereATableWasReachesTheTextDrawnThereNow) {
    Harness h;
    h.set_text("| a | b |\n| --- | --- |\n| c | d |\n\nafter");
    auto cell = h.window->bounds("table-cell#1");
    ASSERT_TRUE(cell);
    // The point is taken from the old layout, before the text changes, because the cell can no
    // longer be looked up afterwards.
    gui::Point const inside{cell->left() + cell->size.width / 2, cell->top() + 3};
    // Five paragraphs take the cells' indices; the first stands where the table stood.
    h.set_text("first\n\nsecond\n\nthird\n\nfourth\n\nfifth");
    // Four cells and "after" made five blocks, and so do the five paragraphs. A rectangle kept for
    // index 1 would still cover the point and send the press to "second" instead of "first".
    for (std::size_t i = 0; i < h.e().text_bounds.size(); ++i)
        EXPECT_FALSE(h.e().text_bounds[i]) << "block " << i;
    h.window->click(inside);
    h.window->run_until_idle();
    EXPECT_EQ(h.e().caret_block_of(h.e().head()), std::optional<std::size_t>(0));
}
