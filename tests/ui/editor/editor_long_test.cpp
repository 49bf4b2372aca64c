// A long document in an editor on a scrolled page: a frame lays out the rows near the
// window only, the rest stand as spacers of their heights, and the caret, the pointer and
// the scroll position behave as if every row were there.
#include "ui/editor/actions.h"
#include "ui/editor/editor.h"
#include "ui/field/actions.h"

#include "gui/headless/host.h"
#include "gui/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

using zorv_ui::editor::Cx;
using zorv_ui::editor::Editor;

std::string paragraphs(int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "Paragraph " + std::to_string(i) + " has a few words\nand runs on over a second line.\n\n";
    return s;
}

// Lines and tables whose heights a guess from their lengths does not foresee: long lines
// that wrap more than once, and small tables.
std::string uneven(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        s += "Entry " + std::to_string(i) + " has a few words";
        for (int k = 0; k < i % 4; ++k)
            s += " and goes on with a few more words than fit";
        s += "\n\n";
        if (i % 5 == 0)
            s += "| a | b |\n| - | - |\n| " + std::to_string(i) + " | x |\n\n";
    }
    return s;
}

// The editor 400 px wide in a page of 640 x 600 that scrolls, the page's handle given to
// the editor so that it reveals the caret.
struct LongDocument {
    gui::headless::Host host;
    std::optional<gui::Entity<Editor>> editor;
    gui::ScrollHandle scroll;
    std::unique_ptr<gui::headless::TestWindow> window;

    explicit LongDocument(std::string const& text, std::optional<std::string> language = std::nullopt) {
        zorv_ui::field::register_actions(host.app().actions());
        zorv_ui::editor::register_actions(host.app().actions());
        zorv_ui::field::bind_keys(host.app());
        zorv_ui::editor::init(host.app());
        window = host.open({640, 600}, [this](gui::Window& w, gui::App& app) {
            if (!editor) {
                auto made = Editor::make(w);
                made.scroll = scroll;
                editor = app.create(std::move(made));
            }
            return gui::Element(gui::div().id("page").w(640).h(600).flex_col().overflow_y_scroll().track_scroll(scroll).child(
                gui::div().flex_shrink_none().px_(40).py(10).child(gui::div().w(400).child(gui::view(*editor)))));
        });
        update([&](Editor& e, Cx& cx) {
            e.set_mode(language, cx);
            e.set_text(text, cx);
        });
        window->window().focus(e().focus, gui::InputSource::Keyboard);
        window->run_until_idle();
    }
    Editor const& e() const { return editor->read(); }
    template<class F>
    void update(F&& fn) {
        editor->update(host.app(), [&](Editor& ed, Cx& cx) { fn(ed, cx); });
        window->run_until_idle();
    }
    std::size_t drawn() const {
        auto const& p = e().painted;
        return static_cast<std::size_t>(std::count_if(p.begin(), p.end(), [](auto const& x) { return x.has_value(); }));
    }
    // The block whose text the last frame drew under the point.
    std::optional<std::size_t> block_at(gui::Point point) const {
        for (std::size_t i = 0; i < e().painted.size(); ++i)
            if (e().painted[i] && e().painted[i]->bounds.contains(point))
                return i;
        return std::nullopt;
    }
    void wheel_to(float offset) {
        for (int turns = 0; turns < 200 && scroll.offset().y > -offset + 1; ++turns) {
            window->scroll({320, 300}, {0, -std::min(400.f, offset + scroll.offset().y)});
            window->run_until_idle();
        }
    }
};

class LongDocumentIn : public testing::TestWithParam<std::optional<std::string>> {};

// 2,000 paragraphs: a few dozen texts laid out, and the page as long as the whole document.
TEST_P(LongDocumentIn, LaysOutTheRowsNearTheWindowOnly) {
    LongDocument doc(paragraphs(2000), GetParam());
    EXPECT_GT(doc.drawn(), 5u);
    EXPECT_LT(doc.drawn(), 150u);
    EXPECT_GT(doc.scroll.max_offset().y, 2000 * 2 * 18.f);
    doc.update([](Editor& e, Cx& cx) { e.document_edge(true, false, cx); });
    EXPECT_LT(doc.drawn(), 150u);
}

// Scrolled by the wheel past rows never laid out, the text at a spot of the window is the
// same whichever way the page got there; a press there puts the caret in that text.
TEST_P(LongDocumentIn, KeepsWhatTheWindowShowsAndHitsIt) {
    LongDocument doc(paragraphs(2000), GetParam());
    gui::Point const spot{200, 300};
    doc.wheel_to(20000);
    ASSERT_NEAR(doc.scroll.offset().y, -20000, 1);
    auto const first = doc.block_at(spot);
    ASSERT_TRUE(first);
    float const top = doc.e().painted[*first]->bounds.top();
    doc.scroll.set_offset({0, 0});
    doc.window->run_until_idle();
    doc.scroll.set_offset({0, -20000});
    doc.window->run_until_idle();
    ASSERT_EQ(doc.block_at(spot), first);
    EXPECT_NEAR(doc.e().painted[*first]->bounds.top(), top, 0.5f);
    doc.window->click(spot);
    auto const& b = doc.e().blocks[*first];
    EXPECT_TRUE(b.content.holds(doc.e().head())) << doc.e().head();
}

// At the document's end the caret is revealed, a typed character lands there, and the
// arrows walk back up row by row through rows laid out on the way.
TEST_P(LongDocumentIn, RevealsAndMovesTheCaretAtTheEnd) {
    LongDocument doc(paragraphs(2000), GetParam());
    doc.update([](Editor& e, Cx& cx) { e.document_edge(true, false, cx); });
    auto const caret = *doc.e().caret_bounds;
    auto const page = doc.scroll.bounds();
    EXPECT_GE(caret.top(), page.top());
    EXPECT_LE(caret.bottom(), page.bottom());
    doc.window->type("x");
    EXPECT_EQ(doc.e().source[doc.e().head() - 1], 'x');
    EXPECT_GT(doc.e().head(), doc.e().source.size() - 10);
    std::size_t before = doc.e().head();
    for (int i = 0; i < 60; ++i) {
        doc.window->key("up");
        ASSERT_LT(doc.e().head(), before) << "up " << i;
        before = doc.e().head();
    }
    EXPECT_GT(doc.e().head(), doc.e().source.size() - 3000);
    auto const moved = *doc.e().caret_bounds;
    EXPECT_GE(moved.top(), doc.scroll.bounds().top());
    EXPECT_LE(moved.bottom(), doc.scroll.bounds().bottom());
}

// Scrolled up from the end, through rows whose heights were only guessed, the text in the
// window moves exactly as far as the wheel turns.
TEST_P(LongDocumentIn, ScrollsUpThroughGuessedRowsSteadily) {
    LongDocument doc(uneven(2000), GetParam());
    doc.update([](Editor& e, Cx& cx) { e.document_edge(true, false, cx); });
    gui::Point const spot{200, 300};
    for (int turn = 0; turn < 30; ++turn) {
        std::optional<std::size_t> block;  // the first text drawn below the spot
        for (std::size_t i = 0; i < doc.e().painted.size() && !block; ++i)
            if (doc.e().painted[i] && doc.e().painted[i]->bounds.top() >= spot.y)
                block = i;
        ASSERT_TRUE(block) << "turn " << turn;
        float const top = doc.e().painted[*block]->bounds.top();
        doc.window->scroll(spot, {0, 120});
        doc.window->run_until_idle();
        ASSERT_TRUE(doc.e().painted[*block]) << "turn " << turn;
        EXPECT_NEAR(doc.e().painted[*block]->bounds.top(), top + 120, 0.5f) << "turn " << turn;
    }
}

// A find in a long code text brings each match it selects into view: typing the query,
// then Enter in the find field for the next one.
TEST(LongCode, FindBringsTheMatchIntoView) {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i) + (i == 1500 || i == 600 ? " holds the needle\n" : "\n");
    LongDocument doc(text, "text");
    doc.update([&](Editor& e, Cx& cx) { e.open_find(doc.window->window(), cx); });
    auto shown = [&] {
        auto const block = doc.e().caret_block_of(doc.e().start);
        if (!block || !doc.e().painted[*block])
            return false;
        auto const b = doc.e().painted[*block]->bounds;
        return b.top() >= doc.scroll.bounds().top() && b.bottom() <= doc.scroll.bounds().bottom();
    };
    doc.window->type("needle");
    EXPECT_EQ(doc.e().source.substr(doc.e().start, doc.e().end - doc.e().start), "needle");
    EXPECT_TRUE(shown()) << doc.scroll.offset().y;
    doc.window->key("enter");
    ASSERT_GT(doc.e().start, text.find("line 1500"));
    EXPECT_TRUE(shown()) << doc.scroll.offset().y;
}

INSTANTIATE_TEST_SUITE_P(RichAndCode, LongDocumentIn, testing::Values(std::nullopt, std::optional<std::string>("text")),
                         [](auto const& info) { return info.param ? std::string("Code") : std::string("Rich"); });

}
