// The text field's own work for one key press, in a 1 KB and a 1 MB text, in the same run:
// a caret step (Right), a word step (Ctrl+Right) and a typed character, with the caret in
// the middle of the text; these are the commands alone. TypedCharacterDrawn adds the frame
// the key press asks for (layout, prepaint and paint of the field into the display list).
// Read the 1 MB figure against the 1 KB one as the ratio. Typing puts the text back every
// 1024 characters (an undo), outside the timing, so a figure stays the one of its size.
// Each runs with the monospace test shaper (pango:0) and with Pango, as the program
// shapes (pango:1); shaping is much of a typed character's cost. TypedCharacterDrawn also
// lays the field out in two ways (nested:0, a box of the field's width in the window;
// nested:1, that box inside a padded box sized by its content, as the field tests lay it
// out), whose frames ask the field about different widths: a key should cost the same in both.
#include "ui/field/actions.h"
#include "ui/field/text_field.h"

#include "gui/headless/host.h"
#include "gui/pango_shaper.h"
#include "gui/window.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

using zorv_ui::field::Cx;
using zorv_ui::field::TextField;

std::string prose(std::size_t bytes) {
    std::string const words[] = {"the", "field", "keeps", "its", "caret", "where", "you", "left", "it,", "café",
                                 "日本語", "and", "then", "moves", "on."};
    std::string s;
    for (std::size_t i = 0; s.size() < bytes; ++i) {
        s += words[(i * 7) % 15];
        s += i % 12 == 11 ? "\n" : " ";
    }
    return s;
}

// A multi-line field in a headless window holding `bytes` of prose, the caret mid-text.
struct Field {
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> window;
    std::optional<gui::Entity<TextField>> field;

    explicit Field(benchmark::State const& state, bool nested = false)
        : Field(static_cast<std::size_t>(state.range(0)), state.range(1) == 1, nested) {}
    Field(std::size_t bytes, bool pango, bool nested)
        : host(pango ? std::shared_ptr<gui::TextShaper>(std::make_shared<gui::PangoShaper>())
                     : std::make_shared<gui::MonospaceShaper>()) {
        auto* slot = &field;
        window = host.open({640, 400}, [slot, nested](gui::Window& w, gui::App& app) {
            if (!*slot)
                *slot = app.create(TextField::make(w));
            auto box = gui::div().w(600).child(gui::view(**slot));
            return nested ? gui::Element(gui::div().p(10).child(std::move(box))) : gui::Element(std::move(box));
        });
        window->run_until_idle();
        text = prose(bytes);
        update([&](TextField& tf, Cx& cx) {
            tf = std::move(tf).multi_line(1, 20);
            tf.set_text(text, cx);
            auto middle = text.find(' ', text.size() / 2) + 1;
            tf.set_selection(middle, middle, false, true, cx);
        });
        window->run_until_idle();
    }
    // What was typed since the last undo step taken back (letters typed in a row are one
    // step), and drawn.
    void undo_typing() {
        update([&](TextField& tf, Cx& cx) { tf.undo_redo(false, cx); });
        window->run_until_idle();
    }
    std::string text;
    template<class F>
    void update(F&& fn) {
        field->update(host.app(), [&](TextField& tf, Cx& cx) { fn(tf, cx); });
    }
};

void CaretStep(benchmark::State& state) {
    Field f(state);
    bool right = true;
    for (auto _ : state) {
        f.update([&](TextField& tf, Cx& cx) { tf.horizontal(right, false, cx); });
        right = !right;
    }
}

void WordStep(benchmark::State& state) {
    Field f(state);
    bool right = true;
    for (auto _ : state) {
        f.update([&](TextField& tf, Cx& cx) { tf.by_word(right, false, cx); });
        right = !right;
    }
}

void type(benchmark::State& state, bool drawn) {
    Field f(state, drawn && state.range(2) == 1);
    std::size_t typed = 0;
    for (auto _ : state) {
        f.update([&](TextField& tf, Cx& cx) { tf.insert_text(std::nullopt, "x", cx); });
        if (drawn)
            f.window->run_until_idle();
        if (++typed % 1024 == 0) {
            state.PauseTiming();
            f.undo_typing();
            state.ResumeTiming();
        }
    }
}

void TypedCharacter(benchmark::State& state) { type(state, false); }
void TypedCharacterDrawn(benchmark::State& state) { type(state, true); }

}

BENCHMARK(CaretStep)->ArgsProduct({{1 << 10, 1 << 20}, {0, 1}})->ArgNames({"bytes", "pango"});
BENCHMARK(WordStep)->ArgsProduct({{1 << 10, 1 << 20}, {0, 1}})->ArgNames({"bytes", "pango"});
BENCHMARK(TypedCharacter)->ArgsProduct({{1 << 10, 1 << 20}, {0, 1}})->ArgNames({"bytes", "pango"});
BENCHMARK(TypedCharacterDrawn)->ArgsProduct({{1 << 10, 1 << 20}, {0, 1}, {0, 1}})->ArgNames({"bytes", "pango", "nested"});
