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
        return gui::Element(gui::div().id("scroller").size_full().flex_col().overflow_y_scroll().track_scroll(scroll).child(view.render(w, app).flex_shrink_none()));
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

// The first run holding the text; a text in brackets must be the whole run ("[1]").
GlyphRunPrimitive const* run_with(Drawn const& d, std::string_view text) {
    bool const whole = text.starts_with('[') && text.ends_with(']') && text.size() > 2;
    auto const wanted = whole ? text.substr(1, text.size() - 2) : text;
    for (auto const* r : runs_of(d))
        if (whole ? run_text(*r) == wanted : run_text(*r).find(wanted) != std::string::npos)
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

// Selects everything from the first block's start to the end of the view and copies it.
std::string copy_all(Drawn& d) {
    auto const runs = runs_of(d);
    auto const* last = runs.back();
    gui::Point const end{599, last->origin.y + 2};
    d.window->press({0.5f, 1});
    d.window->move_to(end, gui::MouseButton::Left);
    d.window->release(end);
    d.window->run_until_idle();
    d.window->window().dispatch_action(zorv_ui::selection::Copy{});
    return d.host.app().read_clipboard_text().value_or("(nothing copied)");
}

TEST(MarkdownView, CopyJoinsBlocksAsTheyStand) {
    struct Case {
        char const* markdown;
        char const* copied;
    };
    Case const cases[] = {
        {"para\n\n- one\n- two\n- three", "para\n\none\ntwo\nthree"},
        {"| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |", "a\tb\n1\t2\n3\t4"},
        {"```\na\tb\n```", "a\tb"},
        {"x\n\n```\n```\n\ny", "x\n\n\n\ny"},
        {"a `b` [c](page:home) d", "a b c d"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.markdown);
        auto d = draw(c.markdown);
        EXPECT_EQ(copy_all(*d), c.copied);
    }
}

gui::Point middle_of(Drawn const& d, std::string_view text) {
    auto const* r = run_with(d, text);
    EXPECT_NE(r, nullptr) << text;
    if (!r)
        return {};
    return {r->origin.x + (r->glyphs.front().x + r->glyphs.back().x + r->glyphs.back().advance) / 2, r->origin.y - 4};
}

TEST(MarkdownView, OutsideLinksOpenOnlyForWebAndMailTargets) {
    for (std::optional<std::string> id : {std::optional<std::string>("md"), std::optional<std::string>()}) {
        SCOPED_TRACE(id ? "with a selection" : "without a selection");
        auto d = draw("[web](https://x.org/a) and [mail](mailto:a@b.co) and [js](javascript:alert(1)) and "
                      "[file](file:///etc/passwd) and [rel](docs/a.md) and [https://shown.org](https://target.org)",
                      id);
        for (auto const* text : {"web", "mail", "js", "file", "rel", "shown"})
            d->window->click(middle_of(*d, text));
        auto const& opened = d->host.app().global<gui::UrlOpener>().opened;
        EXPECT_EQ(opened, (std::vector<std::string>{"https://x.org/a", "mailto:a@b.co", "https://target.org"}));
    }
}

TEST(MarkdownView, OpensTellsOutsideTargets) {
    EXPECT_TRUE(markdown::opens(" HTTPS://x.org"));
    EXPECT_TRUE(markdown::opens("mailto:a@b.co"));
    EXPECT_TRUE(markdown::opens("Http://x"));
    EXPECT_FALSE(markdown::opens("ftp://x.org"));
    EXPECT_FALSE(markdown::opens("page:home"));
    EXPECT_FALSE(markdown::opens("#top"));
    EXPECT_FALSE(markdown::opens("docs/a.md"));
}

std::string filler(int paragraphs) {
    std::string out;
    for (int i = 0; i < paragraphs; ++i)
        out += "filler " + std::to_string(i) + "\n\n";
    return out;
}

// The top of the row that shows `text`, in window coordinates.
float top_of(Drawn const& d, std::string_view text, float size = 13, float line_height = 1.45f) {
    auto const* r = run_with(d, text);
    EXPECT_NE(r, nullptr) << text;
    return r ? row_top(*r, size * line_height) : -1;
}

TEST(MarkdownView, FragmentLinksScrollThePlace16PxBelowTheTop) {
    auto d = draw("[go](#packing-list) [end](#last)\n\n" + filler(30) + "## Packing list\n\n" + filler(30) + "## Last\n\nbye",
                  "md", true, {600, 300});
    d->window->click(middle_of(*d, "go"));
    d->window->run_until_idle();
    EXPECT_NEAR(top_of(*d, "Packing", 16, 1.3f), 16, 0.01);
    // Near the end the offset stops at the maximum.
    d->window->scroll({10, 10}, {0, 1e6f});
    d->window->run_until_idle();
    d->scroll.set_offset({0, 0});
    d->window->run_until_idle();
    d->window->click(middle_of(*d, "end"));
    d->window->run_until_idle();
    EXPECT_FLOAT_EQ(d->scroll.offset().y, -d->scroll.max_offset().y);
}

// Blocks of many sizes whose heights are guessed until drawn: a paragraph of n words, a
// table, a list and code.
std::string mixed(int blocks) {
    std::string out;
    for (int i = 0; i < blocks; ++i) {
        switch (i % 4) {
        case 0: out += "para " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7) * 40, 'w') + "\n\n"; break;
        case 1: out += "| a | b |\n|---|---|\n| " + std::to_string(i) + " | x |\n\n"; break;
        case 2: out += "- one\n- two\n  1. three\n\n"; break;
        default: out += "```\ncode " + std::to_string(i) + "\nmore\n```\n\n";
        }
    }
    return out;
}

TEST(MarkdownView, OnlyBlocksNearTheViewportAreDrawnAndTheShownTextStaysPutAsOthersAreMeasured) {
    auto d = draw("[far](#end)\n\n" + mixed(400) + "## End\n\n" + mixed(40), "md", true, {600, 300});
    EXPECT_EQ(run_with(*d, "End"), nullptr) << "a heading thousands of pixels below is not drawn";
    EXPECT_NE(run_with(*d, "[far]"), nullptr);
    d->window->click(middle_of(*d, "far"));
    d->window->run_until_idle();
    EXPECT_NEAR(top_of(*d, "End", 16, 1.3f), 16, 0.01) << "lands on its place once drawn";
    EXPECT_EQ(run_with(*d, "[far]"), nullptr);
    // Scrolling back up draws blocks whose heights were guesses; the heading moves by the
    // wheel's distance and no more.
    for (int step = 1; step <= 2; ++step) {
        d->window->scroll({10, 10}, {0, 100});
        d->window->run_until_idle();
        EXPECT_NEAR(top_of(*d, "End", 16, 1.3f), 16 + 100 * step, 0.01) << step;
    }
}

TEST(MarkdownView, FragmentLinksWithoutAScrollHandleDoNothing) {
    auto d = draw("[go](#far)\n\n" + filler(30) + "# Far", "md", false, {600, 300});
    d->window->click(middle_of(*d, "go"));
    d->window->run_until_idle();
    EXPECT_EQ(d->scroll.offset().y, 0);
    EXPECT_TRUE(d->host.app().global<gui::UrlOpener>().opened.empty());
}

TEST(MarkdownView, FootnoteReferenceScrollsToItsNoteAndTheBackLinkReturns) {
    auto d = draw(filler(8) + "see[^n] and again[^n]\n\n" + filler(30) + "[^n]: the note\n", "md", true, {600, 300});
    d->window->click(middle_of(*d, "[1]"));
    d->window->run_until_idle();
    // The notes come last, so the scroll stops at its end with the note in view, drawn at
    // the small size.
    EXPECT_FLOAT_EQ(d->scroll.offset().y, -d->scroll.max_offset().y);
    EXPECT_EQ(run_with(*d, "the note")->font_size, 12);
    EXPECT_LT(top_of(*d, "the note", 12), 300);
    d->window->click(middle_of(*d, "\u21A9"));
    d->window->run_until_idle();
    EXPECT_NEAR(top_of(*d, "see", 13), 16, 0.01);
}

TEST(MarkdownView, ResolvedPicturesAre360PxHighAndContained) {
    gui::headless::Host host;
    std::vector<std::string> asked;
    auto resolver = std::make_shared<std::function<std::optional<zorv_ui::kit::Image>(std::string const&, std::string const&, std::string const&)> const>(
        [&](std::string const& id, std::string const& source, std::string const& alt) -> std::optional<zorv_ui::kit::Image> {
            asked.push_back(id + " " + source + " " + alt);
            if (source != "shown.png")
                return std::nullopt;
            zorv_ui::kit::Image image;
            image.picture = zorv_ui::kit::Picture::of_path("/nonexistent/shown.png");
            return image;
        });
    auto window = host.open({600, 900}, [&](gui::Window& w, gui::App& app) {
        return gui::Element(gui::div().size_full().flex_col().child(
            markdown::Markdown(std::nullopt, "![one](shown.png)\n\n![two](declined.png)").pictures(resolver).render(w, app)));
    });
    window->run_until_idle();
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0], "markdown-picture#1 shown.png one");
    EXPECT_EQ(asked[1], "markdown-picture#2 declined.png two");
    auto const shown = window->bounds("markdown-picture#1");
    ASSERT_TRUE(shown);
    EXPECT_FLOAT_EQ(shown->size.height, 360);
    // The declined one falls back to the placeholder.
    auto const declined = window->bounds("markdown-picture#2");
    ASSERT_TRUE(declined);
    EXPECT_FLOAT_EQ(declined->size.height, 20 + 13 * 1.45f);
}

TEST(MarkdownView, SmallViewsDrawRunningTextSmallInInk2) {
    gui::headless::Host host;
    auto window = host.open({600, 200}, [&](gui::Window&, gui::App&) {
        markdown::Markdown view(std::nullopt, "# Title\n\nsmall text");
        view.small = true;
        return std::move(view).into_any_element();
    });
    window->run_until_idle();
    auto const theme = zorv_ui::theme::Theme::built_in_light();
    GlyphRunPrimitive const* body = nullptr;
    GlyphRunPrimitive const* title = nullptr;
    for (auto const* r : window->display_list().all<GlyphRunPrimitive>()) {
        body = run_text(*r) == "small text" ? r : body;
        title = run_text(*r) == "Title" ? r : title;
    }
    ASSERT_TRUE(body && title);
    EXPECT_EQ(body->font_size, 12);
    EXPECT_EQ(body->color, theme.ink2);
    EXPECT_EQ(title->color, theme.ink);  // headings keep the ink
}

TEST(MarkdownView, NoteContentOfADefinitionSource) {
    EXPECT_EQ(markdown::note_content("[^a]: First\r\n    second\n      third"), "First\nsecond\n  third");
    EXPECT_EQ(markdown::note_content("no marker\nnext"), "\nnext");
    EXPECT_EQ(markdown::note_content("  [^b]:   only"), "only");
}

}

namespace {

bool run_with_in(gui::headless::TestWindow const& window, std::string_view text) {
    for (auto const* r : window.display_list().all<GlyphRunPrimitive>())
        if (run_text(*r).find(text) != std::string::npos)
            return true;
    return false;
}

TEST(MarkdownView, ALongTextShowsItsFirstPartAtOnceAndTheWholeOnceParsed) {
    std::string text;
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += "## Part " + std::to_string(i) + "\n\npara " + std::to_string(i) + " of the long text\n\n";
    text += "the last words\n";
    gui::headless::Host host;
    gui::ScrollHandle scroll;
    // The first frame alone, before the pool's parse of the whole text has come back.
    gui::headless::TestWindow window(host.app(), host.clock(), gui::WindowOptions{.viewport = {600, 300}}, host.shaper(),
                                     [&](gui::Window& w, gui::App& app) {
                                         return gui::Element(gui::div().size_full().flex_col().overflow_y_scroll().track_scroll(scroll).child(
                                             markdown::Markdown("md", text).scroller(scroll).render(w, app).flex_shrink_none()));
                                     });
    window.window().draw();
    auto const shown = [&] {
        for (auto const* r : window.display_list().all<GlyphRunPrimitive>())
            if (run_text(*r).find("para 0 ") != std::string::npos)
                return std::optional<float>(r->origin.y);
        return std::optional<float>();
    };
    auto const at_first = shown();
    ASSERT_TRUE(at_first) << "the first part is drawn in the first frame";
    auto const room = scroll.max_offset().y;
    EXPECT_GT(room, 50'000) << "the text still to come stands as room below";

    window.run_until_idle();
    EXPECT_EQ(shown(), at_first) << "the whole text's first blocks are the first part's";
    EXPECT_NEAR(scroll.max_offset().y, room, room / 4);
    // The end of the text is there to scroll to.
    for (int i = 0; i < 6 && !run_with_in(window, "the last words"); ++i) {
        window.scroll({10, 10}, {0, -1e6f});
        window.run_until_idle();
    }
    EXPECT_TRUE(run_with_in(window, "the last words"));
}

}

namespace {

TEST(MarkdownView, BlocksFarFromTheViewKeepTheirSelectableTextAsTheViewScrolls) {
    // The blocks not drawn give the selection the same texts, joints and links in every
    // frame, whether walked or taken from an earlier frame's walk.
    auto const text = "[far](#end)\n\n" + mixed(200) + "## End\n\nsee [a](https://example.org) and [b](#end)\n\n" + mixed(40);
    gui::headless::Host host;
    gui::ScrollHandle scroll;
    auto window = host.open({600, 300}, [&](gui::Window& w, gui::App& app) {
        return gui::Element(gui::div().size_full().flex_col().overflow_y_scroll().track_scroll(scroll).child(
            markdown::Markdown("md", text).scroller(scroll).render(w, app).flex_shrink_none()));
    });
    // Far down, a paragraph in view selected from its first letter to its last copies as
    // itself: the blocks above it gave the selection as many texts as when they were walked.
    for (int step = 0; step < 3; ++step) {
        window->scroll({10, 10}, {0, -1700});
        window->run_until_idle();
        GlyphRunPrimitive const* para = nullptr;
        for (auto const* r : window->display_list().all<GlyphRunPrimitive>())
            if (run_text(*r).starts_with("para ") && r->origin.y > 20 && r->origin.y < 290 && !para)
                para = r;
        ASSERT_NE(para, nullptr) << step;
        // Read before the press draws another frame.
        auto const shown = run_text(*para);
        auto const y = para->origin.y - 4;
        gui::Point const from{para->origin.x + para->glyphs.front().x + 1, y};
        gui::Point const to{para->origin.x + para->glyphs.back().x + para->glyphs.back().advance - 1, y};
        window->press(from);
        window->move_to(to, gui::MouseButton::Left);
        window->release(to);
        window->run_until_idle();
        window->window().dispatch_action(zorv_ui::selection::Copy{});
        auto const copied = host.app().read_clipboard_text().value_or("");
        EXPECT_FALSE(copied.empty()) << step;
        EXPECT_TRUE(shown.starts_with(copied)) << step << ": " << copied << " from " << shown;
    }
    // Back at the top, the link finds the heading far below, whose block is taken from a record.
    window->scroll({10, 10}, {0, 1e6f});
    window->run_until_idle();
    ASSERT_TRUE(run_with_in(*window, "far"));
    auto const* link = [&]() -> GlyphRunPrimitive const* {
        for (auto const* r : window->display_list().all<GlyphRunPrimitive>())
            if (run_text(*r) == "far")
                return r;
        return nullptr;
    }();
    ASSERT_NE(link, nullptr);
    window->click({link->origin.x + 4, link->origin.y - 4});
    window->run_until_idle();
    EXPECT_TRUE(run_with_in(*window, "End"));
    EXPECT_FALSE(run_with_in(*window, "far"));
}

}

namespace {

// Views in one box are told apart by their ids, however long, when each is given the box
// as callers write it (the view moved into itself): each keeps its own place and heights,
// so the one in view draws its words, though another is built far below it, and the
// window comes to rest.
TEST(MarkdownView, ViewsWithLongIdsInOneBoxEachDrawTheirOwnText) {
    gui::headless::Host host;
    gui::ScrollHandle scroll;
    auto window = host.open({600, 400}, [&](gui::Window& w, gui::App& app) {
        auto view = [&](std::string id, std::string text) {
            markdown::Markdown md(std::move(id), std::move(text));
            md = std::move(md).scroller(scroll);
            return md.render(w, app).flex_shrink_none();
        };
        return gui::Element(gui::div().size_full().flex_col().overflow_y_scroll().track_scroll(scroll)
                                .child(view("reply-1a2cb006e66-0-a39fef54-1", "The first reply.\n\nIts second paragraph."))
                                .child(gui::div().h(1500).flex_shrink_none())
                                .child(view("reply-1a2cb006e66-0-a39fef54-3", "The second reply.\n\nIts own second paragraph."))
                                .child(gui::div().h(600).flex_shrink_none()));
    });
    auto shows = [&](float y, std::vector<char const*> const& words) {
        SCOPED_TRACE(std::to_string(y) + " px down");
        scroll.set_offset({0, -y});
        window->window().refresh();
        window->run_until_idle();
        EXPECT_FALSE(window->window().needs_draw()) << "a frame asked for on every frame";
        for (auto const* w : words)
            EXPECT_TRUE(run_with_in(*window, w)) << w;
    };
    for (float y : {0.f, 20.f, 40.f})
        shows(y, {"The first reply.", "Its second paragraph."});
    shows(1500, {"The second reply.", "Its own second paragraph."});
    shows(0, {"The first reply.", "Its second paragraph."});
}

// The view learns where it lies in the scrolled content only as it is laid out. One that
// first comes into a box scrolled far down, or that grows in a box asked to show its end
// (which moves when it is laid out), draws again from where it is instead of leaving in
// view the spacers of blocks it took for far away.
TEST(MarkdownView, AViewThatFindsItselfElsewhereInItsBoxDrawsAgainFromThere) {
    gui::headless::Host host;
    gui::ScrollHandle scroll;
    bool with_view = false;
    int paragraphs = 8;
    auto window = host.open({600, 300}, [&](gui::Window& w, gui::App& app) {
        auto box = gui::div().size_full().flex_col().overflow_y_scroll().track_scroll(scroll).child(gui::div().h(3000).flex_shrink_none());
        if (with_view)
            box = std::move(box).child(markdown::Markdown("md", filler(paragraphs)).scroller(scroll).render(w, app).flex_shrink_none());
        return gui::Element(std::move(box).child(gui::div().h(200).flex_shrink_none()));
    });
    scroll.set_offset({0, -1e7f});
    window->window().refresh();
    window->run_until_idle();
    ASSERT_EQ(scroll.offset().y, -2900);
    with_view = true;
    window->window().refresh();
    window->run_until_idle();
    EXPECT_TRUE(run_with_in(*window, "filler 0")) << "the view's first block, 100 px above the box's foot";

    // The text grows by far more than the box's height while the box keeps its end in view.
    paragraphs = 80;
    scroll.scroll_to_end();
    window->window().refresh();
    window->run_until_idle();
    EXPECT_FLOAT_EQ(scroll.offset().y, -scroll.max_offset().y);
    EXPECT_TRUE(run_with_in(*window, "filler 79")) << "the last block, at the box's end";
}

}
