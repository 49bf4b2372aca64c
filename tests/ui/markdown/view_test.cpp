// The Markdown view on the headless host (monospace shaping, so widths are exact): sizes
// and places read from the display list and the laid-out bounds, copying through the
// selection, and where links go.
#include "ui/markdown/view.h"

#include "ui/selection/selection.h"
#include "ui/theme/theme.h"

#include "gui/headless/host.h"
#include "gui/url_opener.h"
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace markdown = zorv_ui::markdown;
using gui::GlyphRunPrimitive;

struct Drawn {
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> window;
    gui::ScrollHandle scroll;
};

// The view inside a scrolling column of the given height, as an app view draws it.
std::unique_ptr<Drawn> draw(std::string text, std::optional<std::string> id = "md", bool with_scroller = true,
                            gui::Size viewport = {600, 800}, float scale = 1) {
    auto d = std::make_unique<Drawn>();
    auto scroll = d->scroll;
    gui::WindowOptions options;
    options.viewport = viewport;
    options.scale_factor = scale;
    d->window = d->host.open(viewport, [text, id, scroll, with_scroller](gui::Window& w, gui::App& app) {
        markdown::Markdown view(id, text);
        if (with_scroller)
            view = std::move(view).scroller(scroll);
        return gui::Element(gui::div().id("scroller").size_full().overflow_y_scroll().track_scroll(scroll).child(view.render(w, app)));
    }, options);
    d->window->run_until_idle();
    return d;
}

std::vector<GlyphRunPrimitive const*> runs_of(Drawn const& d) {
    return d.window->display_list().all<GlyphRunPrimitive>();
}

std::string run_text(GlyphRunPrimitive const& r) {
    std::string out;
    for (auto const& g : r.glyphs)
        zorv_core::utf8::append(out, static_cast<char32_t>(g.id));
    return out;
}

GlyphRunPrimitive const* run_with(Drawn const& d, std::string_view text) {
    for (auto const* r : runs_of(d))
        if (run_text(*r).find(text) != std::string::npos)
            return r;
    return nullptr;
}

// The top of the row a monospace run sits on, from its baseline.
float row_top(GlyphRunPrimitive const& r, float line_height) {
    return r.origin.y - (line_height - r.font_size) / 2 - 0.8f * r.font_size;
}

TEST(MarkdownView, HeadingSizesWeightsAndTheGapsBetweenBlocks) {
    auto d = draw("# One\n## Two\n### Three\n#### Four\n\npara\n\nnext");
    struct Expected {
        char const* text;
        float size, line_height, top;
        int weight;
    };
    // A heading after a heading gets the gap after the first one: 9 after level 1, 6 after
    // 2 and 3, 5 after 4 to 6; two paragraphs are 10 apart.
    float const one = 22 * 1.25f, two = 16 * 1.3f, three = 14 * 1.35f, four = 13 * 1.45f, body = 13 * 1.45f;
    Expected const expected[] = {
        {"One", 22, 1.25f, 0, 600},
        {"Two", 16, 1.3f, one + 9, 600},
        {"Three", 14, 1.35f, one + 9 + two + 6, 600},
        {"Four", 13, 1.45f, one + 9 + two + 6 + three + 6, 600},
        {"para", 13, 1.45f, one + 9 + two + 6 + three + 6 + four + 5, 400},
        {"next", 13, 1.45f, one + 9 + two + 6 + three + 6 + four + 5 + body + 10, 400},
    };
    for (auto const& e : expected) {
        SCOPED_TRACE(e.text);
        auto const* r = run_with(*d, e.text);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->font_size, e.size);
        EXPECT_EQ(r->weight, e.weight);
        EXPECT_NEAR(row_top(*r, e.size * e.line_height), e.top, 0.01);
    }
}

TEST(MarkdownView, StrongIsHeavierThanItsBlock) {
    auto d = draw("# a **b**\n\nc **d**");
    EXPECT_EQ(run_with(*d, "b")->weight, 700);
    EXPECT_EQ(run_with(*d, "d")->weight, 600);
}

TEST(MarkdownView, ListMarkersTaskBoxesAndTheMarkerColumn) {
    auto d = draw("8. a\n9. b\n10. c\n\n- [x] done\n- [ ] open\n- plain");
    // The column fits "11." (start + items) in 13 px monospace: 3 × 7.8 = 23.4 → 24 + 6.
    auto const* a = run_with(*d, "a");
    auto const* eight = run_with(*d, "8.");
    ASSERT_TRUE(a && eight);
    EXPECT_FLOAT_EQ(a->origin.x, 30);
    // The number is right-aligned with 6 px before the column's end.
    EXPECT_NEAR(eight->origin.x + 2 * 7.8f, 24, 0.01);
    EXPECT_NE(run_with(*d, "10."), nullptr);
    // Task boxes: 14 px squares, accent filled when checked, a bullet for the plain item.
    auto const theme = zorv_ui::theme::Theme::built_in_light();
    int boxes = 0, filled = 0;
    for (auto const* q : d->window->display_list().all<gui::QuadPrimitive>())
        if (q->bounds.size.width == 14 && q->bounds.size.height == 14) {
            ++boxes;
            filled += q->fill.solid == theme.accent;
        }
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(filled, 1);
    EXPECT_NE(run_with(*d, "\u2022"), nullptr);
    // A checked item's text is muted; the open one keeps the ink.
    EXPECT_EQ(run_with(*d, "done")->color, theme.muted);
    EXPECT_EQ(run_with(*d, "open")->color, theme.ink);
}

TEST(MarkdownView, CodeBlockIsMonoTwelveAndScrollsSideways) {
    auto d = draw("```\n" + std::string(200, 'x') + "\n```");
    auto const* r = run_with(*d, "xxx");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->font_size, 12);
    EXPECT_EQ(r->family, "Geist Mono");
    auto const box = d->window->bounds("markdown-code#1");
    ASSERT_TRUE(box);
    EXPECT_LE(box->size.width, 600);
    // One unwrapped line of 200 glyphs, 1.6 lines high inside 10 px of padding.
    EXPECT_FLOAT_EQ(box->size.height, 12 * 1.6f + 20);
    EXPECT_NEAR(r->glyphs.back().x + r->glyphs.back().advance - r->glyphs.front().x, 200 * 12 * 0.6f, 0.01);
}

TEST(MarkdownView, TableCellsHaveFixedRowHeights) {
    auto d = draw("| a | b |\n|---|--:|\n| x<br>y<br>z | w |\n| 1 |");
    auto const table = d->window->bounds("markdown-table#1");
    ASSERT_TRUE(table);
    // Rows: the header one line, then three lines (two breaks), then one line; each row is
    // 12 + 13 × 1.45 × lines, plus 1 px of border under every row but the last, inside the
    // frame's 1 px border.
    float const line = 13 * 1.45f;
    EXPECT_NEAR(table->size.height, (12 + line) + 1 + (12 + 3 * line) + 1 + (12 + line) + 2, 0.01);
}

TEST(MarkdownView, PicturesWithoutAResolverShowThePlaceholder) {
    auto d = draw("![the logo](a.png)");
    auto const placeholder = d->window->bounds("markdown-picture#1");
    ASSERT_TRUE(placeholder);
    EXPECT_FLOAT_EQ(placeholder->size.height, 20 + 13 * 1.45f);
    EXPECT_EQ(run_with(*d, "the logo")->color, zorv_ui::theme::Theme::built_in_light().muted);
}

TEST(MarkdownView, CodeSpanWrappingOverTwoLinesGetsTwoSnappedPills) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        // 13 px monospace: 7.8 px a character; 100 px hold 12 of them.
        auto d = draw("aaaaaaa `bbb ccc` d", "md", true, {100, 400}, scale);
        std::vector<gui::QuadPrimitive const*> pills;
        auto const code = zorv_ui::theme::Theme::built_in_light().code;
        for (auto const* q : d->window->display_list().all<gui::QuadPrimitive>())
            if (q->fill.solid == code)
                pills.push_back(q);
        ASSERT_EQ(pills.size(), 2u);
        for (auto const* p : pills) {
            EXPECT_FLOAT_EQ(p->bounds.size.height, std::round(1.3f * 13));
            EXPECT_FLOAT_EQ(p->bounds.origin.x * scale, std::round(p->bounds.origin.x * scale));
            EXPECT_FLOAT_EQ(p->bounds.origin.y * scale, std::round(p->bounds.origin.y * scale));
            EXPECT_EQ(p->border, gui::Edges<float>::all(1));
        }
        EXPECT_GT(pills[1]->bounds.origin.y, pills[0]->bounds.origin.y);
    }
}

}
