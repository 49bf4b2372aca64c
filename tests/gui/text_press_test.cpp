// Interactive text: clicks give the byte indexes under press and release, and the
// pointer shows the pointing hand over pressable ranges only.
#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace gui;

namespace {

// Monospace glyphs are 0.6 × 10 = 6 px wide, rows 20 px high; the text starts at (10, 10).
struct Clicks {
    std::vector<TextClickEvent> seen;
    int box_clicks = 0;
};

std::unique_ptr<headless::TestWindow> open_text(headless::Host& host, Clicks& clicks, std::string content, float width,
                                                TextAlign align = TextAlign::Start, bool stop = false) {
    return host.open({200, 200}, [&clicks, content, width, align, stop](Window&, App&) {
        return div().p(10).flex_col()
            .on_click([&clicks](ClickEvent const&, EventControl&, Window&, App&) { ++clicks.box_clicks; })
            .on_text_click({{6, 11}}, [&clicks, stop](TextClickEvent const& e, EventControl& c, Window&, App&) {
                clicks.seen.push_back(e);
                if (stop)
                    c.stop_propagation();
            })
            .child(text(content).text_size(10).line_height_px(20).text_align(align).w(width))
            .child(text("second").text_size(10).line_height_px(20));
    });
}

}

TEST(TextPress, ClickGivesTheByteIndexesUnderPressAndRelease) {
    headless::Host host;
    Clicks clicks;
    // "see the link": the 7th glyph (index 6) begins at x 10 + 36.
    auto w = open_text(host, clicks, "see the link", 120);
    w->click({10 + 36 + 1, 15});
    ASSERT_EQ(clicks.seen.size(), 1u);
    EXPECT_EQ(clicks.seen[0].down, 6u);
    EXPECT_EQ(clicks.seen[0].up, 6u);
    EXPECT_EQ(clicks.box_clicks, 1);  // the box around still hears its click
    EXPECT_EQ(clicks.seen[0].child, 0u);
    EXPECT_EQ(range_at({{6, 11}}, clicks.seen[0].down), 0u);

    // Pressed on one glyph, released on another of the same text.
    w->press({10 + 1, 15});
    w->release({10 + 13, 15});
    ASSERT_EQ(clicks.seen.size(), 2u);
    EXPECT_EQ(clicks.seen[1].down, 0u);
    EXPECT_EQ(clicks.seen[1].up, 2u);

    // The box's second text, below the first.
    w->click({10 + 7, 10 + 20 + 5});
    ASSERT_EQ(clicks.seen.size(), 3u);
    EXPECT_EQ(clicks.seen[2].child, 1u);
    EXPECT_EQ(clicks.seen[2].down, 1u);
}

TEST(TextPress, BesideTheGlyphsAndOnWrappedRowsAndHardLines) {
    headless::Host host;
    Clicks clicks;
    // 36 px wide: six glyphs a row, so "see the link" wraps as "see " / "the " / "link".
    auto w = open_text(host, clicks, "see the link\nnext", 36);
    w->click({10 + 1, 10 + 20 + 5});   // second row, first glyph: "t" at 4
    w->click({10 + 7, 10 + 40 + 5});   // third row, second glyph: "i" at 9
    w->click({10 + 1, 10 + 60 + 5});   // after the hard line break: "n" at 13
    w->click({10 + 30, 10 + 40 + 5});  // beside "link", still inside the text's box
    ASSERT_EQ(clicks.seen.size(), 4u);
    EXPECT_EQ(clicks.seen[0].down, 4u);
    EXPECT_EQ(clicks.seen[1].down, 9u);
    EXPECT_EQ(clicks.seen[2].down, 13u);
    EXPECT_EQ(clicks.seen[3].down, std::nullopt);
}

TEST(TextPress, CentredTextMapsFromWhereTheGlyphsAreDrawn) {
    headless::Host host;
    Clicks clicks;
    // "ab" is 12 px wide, centred in 100 px: drawn from x 10 + 44.
    auto w = open_text(host, clicks, "ab", 100, TextAlign::Center);
    w->click({10 + 44 + 7, 15});
    w->click({10 + 2, 15});
    ASSERT_EQ(clicks.seen.size(), 2u);
    EXPECT_EQ(clicks.seen[0].down, 1u);
    EXPECT_EQ(clicks.seen[1].down, std::nullopt);
}

TEST(TextPress, StoppingTheTextClickKeepsItFromTheBoxes) {
    headless::Host host;
    Clicks clicks;
    auto w = open_text(host, clicks, "see the link", 120, TextAlign::Start, true);
    w->click({12, 15});
    EXPECT_EQ(clicks.seen.size(), 1u);
    EXPECT_EQ(clicks.box_clicks, 0);
}

TEST(TextPress, PointingHandOnlyOverPressableRanges) {
    headless::Host host;
    Clicks clicks;
    auto w = open_text(host, clicks, "see the link", 120);
    w->move_to({10 + 36 + 1, 15});  // index 6, inside the range [6, 11)
    EXPECT_EQ(w->window().cursor(), CursorStyle::Pointer);
    w->move_to({10 + 1, 15});
    EXPECT_EQ(w->window().cursor(), std::nullopt);
    w->move_to({10 + 66 + 1, 15});  // index 11, the last "k": outside [6, 11)
    EXPECT_EQ(w->window().cursor(), std::nullopt);
}
