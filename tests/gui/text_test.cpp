/*
 * Tests how a shaped line maps points to byte indexes and back, where it wraps, and that frames
 * reuse shaped lines. Most tests use MonospaceShaper at size 10, where a Latin letter is 6 px
 * wide, with rows 12 px high, so the expected numbers can be worked out by hand. The last one
 * draws a headless window with a shaper that counts its calls.
 */
#include "gui/text.h"

#include <gtest/gtest.h>

using namespace gui;

namespace {
WrappedLine shaped(std::string const& s, std::optional<float> width = {}) {
    MonospaceShaper shaper;
    TextRun run{s.size(), {}, black(), {}, {}, {}};
    return WrappedLine(shaper.shape_line(s, 10, std::span(&run, 1)), s, width, 12);
}

// Every cluster boundary, as byte offsets.
std::vector<std::size_t> boundaries(WrappedLine const& line) {
    std::vector<std::size_t> out;
    for (auto const& g : line.glyphs())
        out.push_back(g.glyph.index);
    // No glyph starts at the end of the text, yet a caret can stand there, so the length is added.
    out.push_back(line.layout().length);
    return out;
}
}

struct HitCase {
    char const* name;
    std::string text;
};

TEST(WrappedLine, HitTestsRoundTripWithCaretPositions) {
    HitCase const cases[] = {
        {"latin", "Hello, world"},
        {"cjk", "日本語のテキスト"},
        {"emoji", "a👍🏽b👨‍👩‍👧c"},  // a modifier and a joined family are one cluster each
        {"rtl", "שלום עולם"},  // mixed directions have two carets at each boundary; not round-tripped
        {"wrapped", "one two three four five"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is made a std::string because comparing two char pointers would compare
        // addresses. In 50 px eight letters fit, so only this case gets several rows.
        auto line = shaped(c.text, std::string(c.name) == "wrapped" ? std::optional<float>(50) : std::nullopt);
        for (auto index : boundaries(line)) {
            SCOPED_TRACE(index);
            auto p = line.position_for_index(index);
            // A caret position is the top of its row, so 1 px is added to probe inside the row and
            // not on the border with the one above.
            EXPECT_EQ(line.closest_index_for_position({p.x, p.y + 1}), index);
        }
    }
}

TEST(WrappedLine, ExactHitIsTheClusterUnderThePointOrNothing) {
    auto line = shaped("ab👍🏽");
    EXPECT_EQ(line.index_for_position({1, 1}), 0u);
    EXPECT_EQ(line.index_for_position({7, 1}), 1u);
    EXPECT_EQ(line.index_for_position({15, 1}), 2u);   // the emoji cluster starts at byte 2
    EXPECT_EQ(line.index_for_position({40, 1}), std::nullopt);
    // Below the only row, which ends at y 12. The exact lookup gives nothing here, while the
    // closest one below falls back to the end of the text.
    EXPECT_EQ(line.index_for_position({1, 30}), std::nullopt);
    EXPECT_EQ(line.closest_index_for_position({40, 1}), line.layout().length);
    EXPECT_EQ(line.glyphs().size(), 3u);
}

TEST(WrappedLine, RightToLeftIndicesRunLeftward) {
    auto line = shaped("שלום");  // four letters of two bytes each
    EXPECT_GT(line.position_for_index(0).x, line.position_for_index(2).x);
    // Four letters of 6 px: the caret before the first stands at the right edge, 24, and x 1 falls
    // in the cell of the fourth, whose bytes start at 6.
    EXPECT_EQ(line.position_for_index(0).x, 24);
    EXPECT_EQ(line.index_for_position({1, 1}), 6u);  // the leftmost glyph is the last letter
}

TEST(WrappedLine, WrapsAtSpacesAndInsideLongWords) {
    auto words = shaped("aaa bbb ccc", 42);  // 7 glyphs of 6 px fit
    ASSERT_EQ(words.row_count(), 2u);
    // "aaa bbb" fills the 42 px and the space after it hangs, so the row holds eight bytes.
    EXPECT_EQ(words.row_range(0), (std::pair<std::size_t, std::size_t>{0, 8}));
    EXPECT_EQ(words.row_width(0), 42);  // the hanging space is not counted
    // Five letters fit in 30 px and there is no space to break at, so index 5 starts the second
    // row at y 12.
    auto long_word = shaped("abcdefghij", 30);
    EXPECT_EQ(long_word.row_count(), 2u);
    EXPECT_EQ(long_word.position_for_index(5), (Point{0, 12}));
}

TEST(MonospaceShaper, InvalidUtf8GivesAnEmptyLayout) {
    MonospaceShaper shaper;
    // The byte 0xff occurs nowhere in UTF-8, and it empties the whole layout, the valid "a"
    // included.
    auto layout = shaper.shape_line("a\xff", 10, {});
    EXPECT_TRUE(layout.runs.empty());
    EXPECT_EQ(layout.width, 0);
}

#include "gui/headless/host.h"

namespace {
class CountingShaper final : public TextShaper {
public:
    int calls = 0;
    LineLayout shape_line(std::string_view text, float size, std::span<TextRun const> runs) override {
        ++calls;
        return MonospaceShaper().shape_line(text, size, runs);
    }
};
}

TEST(LineCache, LinesAreShapedOnceAcrossFramesAndDroppedAfterAFrameWithout) {
    headless::Host host;
    auto shaper = std::make_shared<CountingShaper>();
    bool second = true;
    // The builder captures `second` by reference, so changing it takes effect when the next frame
    // is built. The test keeps its own pointer to the shaper to read the count.
    headless::TestWindow w(host.app(), host.clock(), WindowOptions{{200, 100}}, shaper, [&](Window&, App&) {
        auto root = div().flex_col().child(text("stays"));
        if (second)
            root.child(text("comes and goes"));
        return root;
    });
    w.run_until_idle();
    EXPECT_EQ(shaper->calls, 2);
    w.window().refresh();
    w.run_until_idle();
    EXPECT_EQ(shaper->calls, 2);
    second = false;
    for (int i = 0; i < 2; ++i) {
        w.window().refresh();
        w.run_until_idle();
    }
    second = true;
    w.window().refresh();
    w.run_until_idle();
    // Three and not four: "stays" was in every frame and is still not shaped again.
    EXPECT_EQ(shaper->calls, 3);  // shaped again after two frames without it
}
