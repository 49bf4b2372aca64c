// Block moves, inserted pieces and task boxes.
#include "marks.h"

#include "ui/editor/edits/moves.h"
#include "ui/editor/markdown/present.h"

#include <gtest/gtest.h>

namespace {

namespace edits = zorv_ui::editor::edits;
namespace markdown = zorv_ui::editor::markdown;
using editor_test::mark;
using editor_test::unmark;

// Moves the unit at block `from` to the gap before block `to`, both counted before the move. An
// absent result becomes "(nothing)".
std::string moved(std::string const& text, std::size_t from, std::size_t to) {
    auto const shown = markdown::present_writing(text);
    auto const r = edits::move_block({text, shown.blocks}, from, to);
    return r ? mark(*r) : "(nothing)";
}

TEST(EditorMoves, Units) {
    std::string const text = "- a\n  - b\n  - c\n\n  more\n- d\n\n| x | y |\n|---|---|";
    auto const shown = markdown::present_writing(text);
    edits::Doc const doc{text, shown.blocks};
    // A unit is a half-open range of blocks. Here a, b, c, "more" and d are 0 to 4 and the two
    // header cells 5 and 6, so item a covers [0, 4) and index 7 is past the end.
    EXPECT_EQ(edits::unit_of(doc, 0), (edits::Unit{0, 4}));  // nested items and the further paragraph
    EXPECT_EQ(edits::unit_of(doc, 3), (edits::Unit{3, 4}));
    EXPECT_EQ(edits::unit_of(doc, 6), (edits::Unit{5, 7}));  // every cell of the table
    EXPECT_FALSE(edits::unit_of(doc, 7));
}

TEST(EditorMoves, Moves) {
    EXPECT_EQ(moved("- a\n  - b\n  - c\n- d", 0, 4), "- d\n- ‸a\n  - b\n  - c");
    // A paragraph dropped between two items splits the list and gets blank lines around it, while
    // an item dropped there simply joins it.
    EXPECT_EQ(moved("x\n\n- a\n- b", 0, 2), "- a\n\n‸x\n\n- b");
    EXPECT_EQ(moved("p\n\n> q", 0, 2), "> q\n\n‸p");
    EXPECT_EQ(moved("a\n\nb", 0, 0), "(nothing)");
    // The gaps before and after a block both leave it where it is, so neither is an edit.
    EXPECT_EQ(moved("a\n\nb", 0, 1), "(nothing)");
    // A target past the last block counts as the end, and the text's final newline stays last.
    EXPECT_EQ(moved("a\n\nb\n", 0, 9), "b\n\n‸a\n");
    EXPECT_EQ(moved("- x\n\n- a\n- b", 0, 2), "- a\n- ‸x\n- b");
}

TEST(EditorMoves, InsertsPiecesAndTicksBoxes) {
    auto inserted = [](char const* marked, std::vector<std::string> const& pieces) {
        auto const m = unmark(marked);
        auto const shown = markdown::present_writing(m.text);
        return mark(edits::insert_blocks({m.text, shown.blocks}, m.start, pieces));
    };
    EXPECT_EQ(inserted("a\n\n‸\n\nb", {"![x](u)", "![y](v)"}), "a\n\n![x](u)\n\n![y](v)‸\n\nb");
    // A paragraph with text is not split: the piece goes after it. An empty one is replaced by the
    // pieces.
    EXPECT_EQ(inserted("pa‸ra", {"![x](u)"}), "para\n\n![x](u)‸");
    EXPECT_EQ(inserted("‸", {"![x](u)", "![y](v)"}), "![x](u)\n\n![y](v)‸");
    std::string const text = "- [x] done\n- [ ] todo\n- plain";
    auto const shown = markdown::present_writing(text);
    EXPECT_EQ(edits::toggle_check(text, shown.blocks[0], 3, 3)->text, "- [ ] done\n- [ ] todo\n- plain");
    // Ticking swaps one character for another, so the selection passed in comes back with the same
    // offsets.
    EXPECT_EQ(edits::toggle_check(text, shown.blocks[1], 1, 2), (edits::Edited{"- [x] done\n- [x] todo\n- plain", 1, 2}));
    EXPECT_FALSE(edits::toggle_check(text, shown.blocks[2], 0, 0));
}

}
