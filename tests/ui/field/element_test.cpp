#include "field_harness.h"

#include "ui/field/look.h"

#include "gui/window.h"

#include <gtest/gtest.h>

using namespace field_test;
using zorv_ui::field::Cx;

namespace {

zorv_ui::field::Theme const& light() { return zorv_ui::field::Theme::built_in_light(); }

std::vector<gui::QuadPrimitive> quads_of(Harness& h, gui::Hsla color) {
    std::vector<gui::QuadPrimitive> out;
    for (auto const* q : h.window->display_list().all<gui::QuadPrimitive>())
        if (q->fill.solid == color)
            out.push_back(*q);
    return out;
}

}

TEST(FieldElement, AOneLineFieldScrollsTheCaretIntoViewOnX) {
    Harness h(50);
    h.focus();
    h.set_text("0123456789abcdef");  // 16 columns, 124.8 px
    float caret_right = 16 * char_width + 1.5f;
    EXPECT_FLOAT_EQ(h.f().scroll_offset.x, caret_right - 50);
    EXPECT_FLOAT_EQ(h.f().scroll_offset.y, 0);
    h.select(0, 0);
    EXPECT_FLOAT_EQ(h.f().scroll_offset.x, 0);
}

TEST(FieldElement, AMultiLineFieldGrowsToItsMaximumAndScrollsOnY) {
    Harness h(300, std::pair{1, 3});
    h.focus();
    h.set_text("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    auto bounds = h.f().last_layout->bounds;
    EXPECT_FLOAT_EQ(bounds.size.height, 3 * line_height);
    EXPECT_FLOAT_EQ(h.f().scroll_offset.y, 10 * line_height - 3 * line_height);
    EXPECT_FLOAT_EQ(h.f().scroll_offset.x, 0);
    // Deleting the text resets the scroll at the next frame.
    h.update([](TextField& f, Cx& cx) { f.edit(0, f.text.size(), "", zorv_ui::field::StepKind::Other, cx); });
    EXPECT_FLOAT_EQ(h.f().scroll_offset.y, 0);
}

TEST(FieldElement, AnEmptyFieldWithMinimumRowsShowsItsPlaceholder) {
    Harness h(300, std::pair{2, 5});
    h.update([](TextField& f, Cx& cx) { f.set_placeholder("Write here", cx); });
    EXPECT_FLOAT_EQ(h.f().last_layout->bounds.size.height, 2 * line_height);
    auto runs = h.window->display_list().all<gui::GlyphRunPrimitive>();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->color, light().muted);
    EXPECT_EQ(runs[0]->glyphs.size(), 10u);
}

TEST(FieldElement, SelectionAndCaretColours) {
    Harness h;
    h.focus();
    h.set_text("abcd");
    h.select(1, 3);
    EXPECT_EQ(quads_of(h, light().accent.with_alpha(0.22f)).size(), 1u);
    h.select(2, 2);
    auto caret = quads_of(h, light().accent);
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_FLOAT_EQ(caret[0].bounds.size.width, 1.5f);
    EXPECT_FLOAT_EQ(caret[0].bounds.size.height, 15);
    EXPECT_FLOAT_EQ(caret[0].bounds.origin.x, 10 + 2 * char_width);
    // In an inactive window: the `sel` colour and no caret.
    h.select(1, 3);
    h.win().set_active(false);
    h.window->run_until_idle();
    EXPECT_EQ(quads_of(h, light().sel).size(), 1u);
    h.select(2, 2);
    EXPECT_TRUE(quads_of(h, light().accent).empty());
}

TEST(FieldElement, ACompositionHidesTheSelectionButNotTheCaret) {
    Harness h;
    h.focus();
    h.win().input_handler()->replace_and_mark_text_in_range(std::nullopt, "ab", gui::Utf16Range{0, 2});
    h.window->run_until_idle();
    EXPECT_TRUE(quads_of(h, light().accent.with_alpha(0.22f)).empty());
    h.win().input_handler()->replace_and_mark_text_in_range(std::nullopt, "ab", std::nullopt);
    h.window->run_until_idle();
    EXPECT_EQ(quads_of(h, light().accent).size(), 1u);
}

TEST(FieldElement, ADisabledFieldShowsFaintText) {
    Harness h;
    h.set_text("off");
    h.update([](TextField& f, Cx& cx) { f.set_disabled(true, cx); });
    auto runs = h.window->display_list().all<gui::GlyphRunPrimitive>();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->color, light().faint);
}

// A field of many lines, edited and drawn again and again: its layout equals a fresh one
// after every edit, and it paints the lines that show, not the whole text.
TEST(FieldElement, ALongFieldEditedIsDrawnAsAFreshLayoutWould) {
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += i % 7 == 0 ? "a long line of words that wraps at the width of the field, " + std::to_string(i) + "\n"
                           : "line " + std::to_string(i) + "\n";
    Harness h(300, std::pair{1, 5});
    h.focus();
    h.set_text(text);
    std::size_t const rows_shown = 6;  // five rows, and one cut at the bottom edge
    for (std::size_t at : {std::size_t{0}, text.size() / 3, text.size() / 2, text.size() - 1}) {
        SCOPED_TRACE(at);
        h.select(at, at);
        h.type("x");
        h.key("enter");
        h.key("backspace");
        h.key("backspace");
        h.type("y\nz");
        auto const width = h.f().last_layout->bounds.size.width;
        auto const kept = h.update_result([&](TextField& tf, Cx&) { return tf.shape(h.win(), light(), width); });
        auto const fresh = h.update_result([&](TextField& tf, Cx&) {
            tf.shape_memo.reset();
            return tf.shape(h.win(), light(), width);
        });
        ASSERT_EQ(kept.geometry().rows, fresh.geometry().rows);
        ASSERT_EQ(kept.geometry().lines.size(), fresh.geometry().lines.size());
        for (std::size_t k = 0; k < kept.geometry().lines.size(); ++k)
            ASSERT_EQ(kept.geometry().lines[k].start, fresh.geometry().lines[k].start);
        auto const runs = h.window->display_list().all<gui::GlyphRunPrimitive>();
        EXPECT_LE(runs.size(), rows_shown + 4);
        auto const bounds = h.f().last_layout->bounds;
        float const caret_y = (*h.f().bounds_cell)->origin.y;
        EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [&](auto const* r) {
            return r->origin.y > caret_y && r->origin.y < caret_y + line_height;
        })) << "the caret's line is painted";
        // A line that shows paints all its rows; the long lines wrap into three.
        for (auto const* r : runs)
            EXPECT_TRUE(r->origin.y > bounds.top() - 3 * line_height && r->origin.y < bounds.bottom() + 3 * line_height);
    }
}

namespace {

struct CountingShaper final : gui::TextShaper {
    gui::MonospaceShaper monospace;
    int lines = 0;
    gui::LineLayout shape_line(std::string_view text, float size, std::span<gui::TextRun const> runs) override {
        ++lines;
        return monospace.shape_line(text, size, runs);
    }
};

}

// Keys typed at the end of a long field's widest line reshape the lines they touched,
// whatever boxes hold the field, also once that line no longer fits and wraps; the field
// then shows what a fresh layout shows. A box sized by its content asks for the field's
// height at the field's own unwrapped width, which moves with each of those keys.
TEST(FieldElement, AKeyReshapesTheLinesItTouchedInEveryLayout) {
    using Layout = gui::Element (*)(gui::Element);
    struct Case {
        char const* name;
        Layout layout;
    };
    Case const cases[] = {
        {"in a fixed-width box", [](gui::Element e) { return gui::Element(gui::div().w(300).child(std::move(e))); }},
        {"in a fixed-width box in a box sized by its content",
         [](gui::Element e) { return gui::Element(gui::div().p(10).child(gui::div().w(300).child(std::move(e)))); }},
    };
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += i == 100 ? "the widest line of them all\n" : "line " + std::to_string(i) + "\n";
    auto const caret = text.find(" all") + 4;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto shaper = std::make_shared<CountingShaper>();
        gui::headless::Host host(shaper);
        std::optional<gui::Entity<TextField>> field;
        auto window = host.open({640, 400}, [&](gui::Window& w, gui::App& app) {
            if (!field)
                field = app.create(TextField::make(w));
            return c.layout(gui::Element(gui::view(*field)));
        });
        field->update(host.app(), [&](TextField& tf, Cx& cx) {
            tf = std::move(tf).multi_line(1, 5);
            tf.set_text(text, cx);
            tf.set_selection(caret, caret, false, true, cx);
        });
        window->run_until_idle();
        for (int key = 0; key < 12; ++key) {  // from 27 characters, past the 38 that fit
            shaper->lines = 0;
            field->update(host.app(), [&](TextField& tf, Cx& cx) { tf.insert_text(std::nullopt, "x", cx); });
            window->run_until_idle();
            EXPECT_LE(shaper->lines, 6) << "key " << key;
        }
        auto const& f = field->read();
        auto const width = f.last_layout->bounds.size.width;
        auto const kept = f.shape(window->window(), light(), width);
        f.shape_memo.reset();
        auto const fresh = f.shape(window->window(), light(), width);
        // 201 lines (the last one empty after the last break), the widest of them in two rows.
        EXPECT_EQ(kept.geometry().wrapped_rows, 202u);
        EXPECT_EQ(kept.geometry().rows, fresh.geometry().rows);
    }
}
