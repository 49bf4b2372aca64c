/*
 * Tests where the caret lands after a step, a word move, a row move or a jump to a row's edge.
 * Simple cases are tables of moves run by one checker; the Unicode cases read break data and
 * compare it with the stops the editor reports from offset to offset, without keys. Row moves
 * depend on laid-out text, so those tests go through a focused harness and, for wrapped rows, the
 * geometry of the painted block. Offsets throughout are bytes of the Markdown source, hidden marks
 * included.
 */
#include "editor_harness.h"

#include "ui/editor/picker/picker.h"
#include "ui/text/word.h"

#include "core/utf8.h"
#include "fixtures/unicode_break_cases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace editor_test;
using zorv_ui::editor::Cx;

namespace {

// One key press from a caret at `from`, expected to leave it at `to`. Both are byte offsets in
// `source`, so a family emoji of 18 bytes moves the caret by 18.
struct Move {
    char const* source;
    std::size_t from;
    char const* key;
    std::size_t to;
    char const* why;
};

void check_moves(std::span<Move const> moves, std::optional<std::string> language = std::nullopt) {
    // One editor serves all rows of the table; each row sets its own text and caret, so only the
    // focus carries over.
    Harness h(language);
    h.focus();
    for (auto const& m : moves) {
        SCOPED_TRACE(m.why);
        h.set_text(m.source);
        h.select(m.from, m.from);
        h.key(m.key);
        EXPECT_EQ(h.e().head(), m.to) << m.source << " from " << m.from << " by " << m.key;
        // The selection must be empty after each move, which is what the Shift-Right and
        // select-all rows are really about.
        EXPECT_EQ(h.e().start, h.e().end);
    }
}

// Unicode's cases but those holding a line end: line ends make lines of their own in the
// editor.
std::vector<zorv_test::BreakCase> read_cases(std::string const& name) {
    auto cases = zorv_test::read_break_cases(name);
    std::erase_if(cases, [](auto const& c) { return c.text.find_first_of("\r\n") != std::string::npos; });
    return cases;
}

// Every stop of forward steps through `text` (0 first), as `step` (the editor's step or
// word step from an offset) takes them, until a step stays put.
template<class Step>
std::vector<std::size_t> forward_stops(Harness& h, std::string const& text, Step step) {
    h.update([&](Editor& e, Cx& cx) { e.set_text(text, cx); });
    std::vector<std::size_t> stops{0};
    std::size_t at = 0;
    // A forward step covers at least one byte, so a text of n bytes has at most n of them; the
    // bound ends the loop if steps ever run in a circle.
    for (std::size_t guard = 0; guard < text.size() + 2; ++guard) {
        std::size_t next = step(h.e(), at);
        if (next == at)
            break;
        stops.push_back(at = next);
    }
    return stops;
}

}

TEST(EditorMotion, StepsCrossOneVisibleCharacterAndKeepTheSideOfHiddenSyntax) {
    std::string const family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // man ZWJ woman ZWJ girl
    std::string const flag = "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5";
    // The table below keeps bare pointers from c_str(), so these strings must outlive it and stay
    // unchanged.
    static std::string const emoji = "a" + family + "b";
    static std::string const flags = "a" + flag + "b";
    // In "a **b** c" the offsets 2 and 4 show at the same place, before "b", with the hidden marks
    // between them. A forward step from 1 stops at 2 and a backward step from 5 stops at 4, so the
    // side of the marks tells where the caret came from.
    Move const moves[] = {
        {"# Head\n\nPara", 6, "right", 8, "from a heading's end onto the paragraph's first character"},
        {"# Head\n\nPara", 8, "left", 6, "and back to the heading's end"},
        {"a **b** c", 1, "right", 2, "a forward step stops before the hidden opening marks"},
        {"a **b** c", 5, "left", 4, "a backward step stops after them"},
        {emoji.c_str(), 1, "right", 1 + family.size(), "a family emoji is one step"},
        {flags.c_str(), 1 + flag.size(), "left", 1, "a flag is one step"},
        {"a\n\n---\n\nb", 1, "right", 8, "a divider is passed over"},
        {"foo, bar", 0, "ctrl-right", 3, "a word move stops after the word"},
        {"foo, bar", 3, "ctrl-right", 8, "and skips the punctuation to the next word's end"},
        {"foo, bar", 8, "ctrl-left", 5, "back to the previous word's start"},
        {"one two", 4, "up", 0, "Up from the first row goes to the document's start"},
        {"one two", 4, "down", 7, "Down from the last row goes to its end"},
        {"a\n\n---\n\nb", 0, "down", 8, "Down passes a divider to the next paragraph"},
        {"abc", 3, "shift-right", 3, "Shift-Right at the end leaves the selection"},
        {"---", 0, "right", 0, "without caret places the caret stays at 0"},
        {"---\n\n***", 0, "ctrl-a", 0, "select all without caret places selects nothing"},
    };
    check_moves(moves);
}

TEST(EditorMotion, AChipIsOneStep) {
    auto chip = zorv_ui::editor::picker::link_markdown("Home", {"home", {}});
    std::string const text = "x " + chip + " y";
    Harness h;
    h.set_text(text);
    h.focus();
    h.select(2, 2);
    h.key("right");
    // The caret passes over the link's whole Markdown at once and is never left inside it.
    EXPECT_EQ(h.e().head(), 2 + chip.size());
    h.key("left");
    EXPECT_EQ(h.e().head(), 2u);
}

TEST(EditorMotion, LeftCollapsesASelectionAndWordMovesGoFromTheHead) {
    Harness h;
    h.set_text("abcd");
    h.focus();
    h.select(1, 3);
    h.key("left");
    EXPECT_EQ(h.e().start, 1u);
    EXPECT_EQ(h.e().end, 1u);
    h.select(1, 3);
    // Plain Left only collapses to the near edge, 1; the word move goes on to the word's start, 0.
    h.key("ctrl-left");
    EXPECT_EQ(h.e().head(), 0u);
}

TEST(EditorMotion, UpAndDownMoveBetweenTableCellsAndLeaveTheTable) {
    Harness h;
    h.set_text("| a | b | c |\n| --- | --- | --- |\n| d | e | f |\n| g | h | i |\n\nafter");
    h.focus();
    // Finds the first occurrence in the source. The table comes before "after", so a letter found
    // in both, such as "f", still gives the cell.
    auto cell_text_at = [&](char c) { return h.e().source.find(c); };
    h.select(cell_text_at('c'), cell_text_at('c'));
    h.key("down");
    EXPECT_EQ(h.e().head(), cell_text_at('f'));
    h.select(cell_text_at('h'), cell_text_at('h'));
    h.key("down");
    EXPECT_GE(h.e().head(), h.e().source.find("after"));
    h.key("up");
    auto cell = h.e().cell_at(h.e().head());
    ASSERT_TRUE(cell);
    // The header is row 0 and the dashed line has no number, so the row with "g" is 2, the last
    // one.
    EXPECT_EQ(std::get<zorv_ui::editor::view::Cell>(h.e().blocks[*cell].kind).place.row, 2u);
}

TEST(EditorMotion, UpAndDownKeepTheColumnThroughShortRows) {
    Harness h;
    h.set_text("long line one\n\nab\n\nlong line two");
    h.focus();
    // Column 10 lies after "long line ", which both long lines share, so the same place on screen
    // is the same count of bytes in each.
    h.select(10, 10);
    h.key("down");
    EXPECT_EQ(h.e().head(), 17u);  // the end of "ab"
    h.key("down");
    // The last line starts at 19, and 19 + 10 = 29. Had the column been taken anew from the end of
    // "ab", the caret would land near 21 instead.
    EXPECT_EQ(h.e().head(), 29u);  // the same column in the last line
}

TEST(EditorMotion, CaretStepsAgreeWithUnicodeGraphemeBreakTests) {
    auto cases = read_cases("GraphemeBreakTest.txt");
    // Keeps a missing or cut-down data file from passing, since the loop below would then have
    // little or nothing to compare.
    ASSERT_GT(cases.size(), 400u) << "the unicode-data package gives GraphemeBreakTest.txt";
    Harness h(std::string("text"));
    std::size_t failures = 0;
    for (auto const& c : cases) {
        auto const stops = forward_stops(h, c.text, [](Editor const& e, std::size_t at) { return e.step(at, true); });
        // Stops must equal the boundaries exactly, both ends included. The count rises for each
        // case that differs, but only the first five are printed.
        if (stops != c.boundaries && ++failures <= 5)
            ADD_FAILURE() << "steps differ for a case of " << c.text.size() << " bytes";
    }
    EXPECT_EQ(failures, 0u);
}

TEST(EditorMotion, WordStopsAreUnicodeWordBoundaries) {
    auto cases = read_cases("WordBreakTest.txt");
    ASSERT_GT(cases.size(), 1500u) << "the unicode-data package gives WordBreakTest.txt";
    Harness h(std::string("text"));
    std::size_t failures = 0;
    for (auto const& c : cases) {
        auto const stops = forward_stops(h, c.text, [](Editor const& e, std::size_t at) { return e.word_step(at, true); });
        // Skips the leading 0, which forward_stops puts in itself. The check goes one way: each
        // stop must be a boundary, but a boundary need not be a stop, as word moves pass over
        // spaces and punctuation.
        for (auto at = stops.begin() + 1; at != stops.end(); ++at)
            if (std::find(c.boundaries.begin(), c.boundaries.end(), *at) == c.boundaries.end() && ++failures <= 5)
                ADD_FAILURE() << "a word stop off a boundary at " << *at;
    }
    EXPECT_EQ(failures, 0u);
}

TEST(EditorMotion, AWordMoveTakesAKanjiRunAndAKanaRunAsOneWordEach) {
    std::string const kanji = "\xE6\xBC\xA2\xE5\xAD\x97";  // 漢字
    std::string const kana = "\xE3\x81\x8B\xE3\x81\xAA";    // かな
    Harness h;
    h.set_text(kanji + kana);
    h.focus();
    h.select(0, 0);
    h.key("ctrl-right");
    // Each run is two characters of three bytes, so the stops are 6 and 12. Unicode's default
    // rules would also allow a break at 3, between the two kanji.
    EXPECT_EQ(h.e().head(), kanji.size());
    h.key("ctrl-right");
    EXPECT_EQ(h.e().head(), kanji.size() + kana.size());
}

TEST(EditorMotion, HomeAndEndGoToTheEdgesOfTheVisualRowAndAWrapPointBelongsToTheNextRow) {
    Harness h(std::nullopt, 90);
    h.set_text("alpha beta gamma delta epsilon zeta");
    h.focus();
    ASSERT_FALSE(h.e().painted.empty());
    ASSERT_TRUE(h.e().painted[0]);
    // A copy, because the key presses below can lead to new frames that replace what is painted,
    // while `middle` refers into these rows.
    auto const rows = h.e().painted[0]->geometry->rows;
    // Three rows at least, so that the middle one has a wrap on both sides and its edges differ
    // from the paragraph's.
    ASSERT_GE(rows.size(), 3u);
    ASSERT_TRUE(rows[0].soft_wrapped);
    ASSERT_TRUE(rows[1].soft_wrapped);
    auto const& middle = rows[1];

    // Inside the middle row: the edges of that row, not of the paragraph.
    std::size_t const inside = middle.start + 1;
    h.select(inside, inside);
    h.key("home");
    EXPECT_EQ(h.e().head(), middle.start);
    h.select(inside, inside);
    h.key("end");
    EXPECT_EQ(h.e().head(), middle.end);

    // At the wrap point ending the first row the caret is on the middle row.
    h.select(rows[0].end, rows[0].end);
    h.key("end");
    EXPECT_EQ(h.e().head(), middle.end);
    h.select(rows[0].end, rows[0].end);
    h.key("home");
    EXPECT_EQ(h.e().head(), middle.start);

    // Shift keeps the anchor and selects to the row's edge.
    h.select(inside, inside);
    h.key("shift-end");
    EXPECT_EQ(h.e().start, inside);
    EXPECT_EQ(h.e().end, middle.end);
}
