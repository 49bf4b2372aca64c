#include "ui/field/layout.h"
#include "ui/text/grapheme.h"

#include "core/utf8.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace zorv_ui::field;
using Range = std::pair<std::size_t, std::size_t>;

namespace {

// The monospace shaper at size 10: every character is 6 px wide; rows are 10 px high.
Geometry lay_out(std::string_view text, std::optional<float> wrap = {}) {
    gui::MonospaceShaper shaper;
    std::vector<gui::TextRun> runs{{text.size(), {}, gui::black(), {}, {}, {}}};
    return Geometry::make(shape_lines(shaper, text, runs, 10, 10, wrap), 10);
}

// Nine a's, a space and nine b's, wrapped after the space (byte 10).
Geometry wrapped() { return lay_out("aaaaaaaaa bbbbbbbbb", 100); }

}

TEST(Display, PlaceholderMapsEverythingToZero) {
    auto d = Display::placeholder("Search");
    EXPECT_EQ(d.to_display_range(0, 0), (Range{0, 0}));
    EXPECT_EQ(d.to_text_offset(4), 0u);
    auto g = lay_out(d.text);
    EXPECT_EQ(g.position(0, true), (RowX{0, 0}));
    EXPECT_TRUE(g.selection_spans(0, 0, 100).empty());
}

TEST(Display, BulletsCountGraphemeClusters) {
    auto accent = Display::bullets("e\xCC\x81");  // e + combining acute: one cluster
    EXPECT_EQ(accent.text, "\xE2\x80\xA2");
    EXPECT_EQ(accent.to_display_range(1, 3), (Range{3, 3}));
    EXPECT_EQ(accent.to_text_offset(3), 3u);
    auto ab = Display::bullets("ab");
    EXPECT_EQ(ab.to_display_range(1, 2), (Range{3, 6}));
    EXPECT_EQ(ab.to_text_offset(6), 2u);
    EXPECT_EQ(ab.to_text_offset(3), 1u);
}

TEST(Geometry, HardLinesStartAfterTheirBreak) {
    auto g = lay_out("ab\ncd");
    ASSERT_EQ(g.lines.size(), 2u);
    EXPECT_EQ(g.lines[1].start, 3u);
    EXPECT_EQ(g.position(2, false), (RowX{0, 12}));
    EXPECT_EQ(g.position(3, false), (RowX{1, 0}));
}

TEST(Geometry, SoftWrapFollowsAfterWrap) {
    auto g = wrapped();
    ASSERT_EQ(g.rows.size(), 2u);
    EXPECT_EQ(g.rows[0], (VisualRow{0, 10, 0, 0, 60, true}));
    EXPECT_EQ(g.rows[1], (VisualRow{10, 19, 0, 60, 54, false}));
    EXPECT_EQ(g.position(10, false), (RowX{0, 60}));
    EXPECT_EQ(g.position(10, true), (RowX{1, 0}));
}

TEST(Geometry, CaretHits) {
    auto g = wrapped();
    // Right of a soft-wrapped row: its end, kept on that row.
    EXPECT_EQ(g.caret_at(95, 5), (Caret{10, false}));
    EXPECT_EQ(g.caret_at(8, -3), (Caret{1, true}));   // above the text: row 0
    EXPECT_EQ(g.caret_at(0, 500), (Caret{10, true}));  // below: the last row
    EXPECT_EQ(g.caret_at(2, 5), (Caret{0, true}));
    // The left half of the last character puts the caret before it, the right half after.
    auto ab = lay_out("ab");
    EXPECT_EQ(ab.caret_at(8, 5), (Caret{1, true}));
    EXPECT_EQ(ab.caret_at(10, 5), (Caret{2, true}));
    EXPECT_EQ(ab.character_at(8, 5), 1u);
    EXPECT_EQ(ab.character_at(50, 5), 2u);
}

TEST(Geometry, SelectionSpans) {
    auto g = lay_out("ab\ncd");
    // From the end of line 0 into line 1: the break shows as a bar reaching the extent.
    EXPECT_EQ(g.selection_spans(2, 4, 100), (std::vector<Span>{{0, 12, 100}, {1, 0, 6}}));
    EXPECT_EQ(g.selection_spans(2, 4, 0), (std::vector<Span>{{0, 12, 16}, {1, 0, 6}}));
    // Ending exactly at a row's start draws nothing on that row.
    EXPECT_EQ(g.selection_spans(0, 3, 100), (std::vector<Span>{{0, 0, 100}}));
    EXPECT_TRUE(g.selection_spans(3, 3, 100).empty());
}

TEST(Geometry, FailedShapingGivesOneEmptyRow) {
    auto g = lay_out("\xFF");
    ASSERT_EQ(g.rows.size(), 1u);
    EXPECT_TRUE(g.lines.empty());
    EXPECT_EQ(g.position(1, true), (RowX{0, 0}));
    EXPECT_EQ(g.caret_at(30, 30), (Caret{0, true}));
    EXPECT_EQ(g.character_at(30, 30), 0u);
}

TEST(Metrics, FollowTheTextSize) {
    auto body = Metrics::for_size("Geist", 13);
    EXPECT_FLOAT_EQ(body.line_height, 18.85f);
    EXPECT_FLOAT_EQ(body.caret_width, 1.5f);
    EXPECT_FLOAT_EQ(body.caret_height, 15);
    EXPECT_FLOAT_EQ(Metrics::for_size("Geist", 16).caret_width, 2);
    // 29.5 and 88.5: halves of the decimal product, not of its nearest float.
    EXPECT_FLOAT_EQ(Metrics::for_size("Geist", 25).caret_height, 30);
    EXPECT_FLOAT_EQ(Metrics::for_size("Geist", 75).caret_height, 89);
}

namespace {

// A shaper that makes every scalar a cluster of its own, as a real one does when a mark
// comes from another font than its base: letters 6 px, marks 3 px.
class ScalarShaper final : public gui::TextShaper {
public:
    gui::LineLayout shape_line(std::string_view text, float size, std::span<gui::TextRun const>) override {
        gui::LineLayout out;
        out.font_size = size;
        out.ascent = 8;
        out.descent = 2;
        out.length = text.size();
        out.runs.push_back({0, {}});
        for (std::size_t at = 0; at < text.size();) {
            auto d = *zorv_core::utf8::decode(text, at);
            bool mark = (d.scalar >= 0x300 && d.scalar <= 0x36F) || (d.scalar >= 0x20D0 && d.scalar <= 0x20FF) ||
                        (d.scalar >= 0x1F3FB && d.scalar <= 0x1F3FF) || (d.scalar >= 0xE30 && d.scalar <= 0xE4E) ||
                        (d.scalar >= 0x93E && d.scalar <= 0x94D);
            float advance = mark ? 3 : 6;
            out.runs.back().glyphs.push_back({d.scalar, at, out.width, advance});
            out.width += advance;
            at += d.length;
        }
        return out;
    }
};

}

// A click anywhere gives a grapheme boundary, never a place between a letter and its mark.
TEST(Geometry, ClicksLandOnGraphemeBoundaries) {
    std::string const texts[] = {
        "a\u0332b\u0332c\u0332 d", "x\u20D7 + y\u20D7", "e\u0301\u0302\u0303z", "\u0600\u0661\u0662", "\U0001F3FD\U0001F3FD",
        "\u0E04\u0E33", "\u092A\u094D\u0930\u093F\u092F",
    };
    ScalarShaper shaper;
    for (auto const& text : texts) {
        SCOPED_TRACE(text);
        std::vector<gui::TextRun> runs{{text.size(), {}, gui::black(), {}, {}, {}}};
        auto g = Geometry::make(shape_lines(shaper, text, runs, 10, 10, std::nullopt), 10);
        auto const bounds = zorv_ui::text::grapheme_boundaries(text);
        auto on_boundary = [&](std::size_t at) { return std::binary_search(bounds.begin(), bounds.end(), at); };
        for (float x = -4; x < 80; x += 0.5f) {
            EXPECT_TRUE(on_boundary(g.caret_at(x, 5).offset)) << "caret at x " << x;
            EXPECT_TRUE(on_boundary(g.character_at(x, 5))) << "character at x " << x;
            auto const& line = g.lines[0].line();
            EXPECT_TRUE(on_boundary(line.closest_index_for_position({x, 5}))) << "closest at x " << x;
            if (auto hit = line.index_for_position({x, 5})) {
                EXPECT_TRUE(on_boundary(*hit)) << "under x " << x;
            }
        }
    }
}
