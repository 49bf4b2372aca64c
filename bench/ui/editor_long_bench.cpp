// The editor in a long document, beside a short one: presenting the source when every
// paragraph holds a footnote reference (at 20, 750, 1,500 and 3,000 paragraphs), read
// afresh and after a keystroke in running text with the numbers kept from the reading
// before, and one keystroke through the whole editor in a window of 800 x 600 (the
// input method's insert and the next frame) at 20 and 2,000 paragraphs, plain and with
// footnotes. Linear work grows with the document; a keystroke should stay under one frame
// (16.7 ms) however long the document.
#include "editor_window.h"

#include "ui/editor/markdown/present.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace editor = zorv_ui::editor;

// `paragraphs` paragraphs of two lines, each with a footnote reference when asked, and the
// notes' definitions at the end.
std::string paragraphs(std::int64_t count, bool footnotes) {
    std::string s;
    for (std::int64_t i = 0; i < count; ++i) {
        auto const n = std::to_string(i);
        s += "Paragraph " + n + " holds a few words with *emphasis* and **strong** text";
        s += footnotes ? "[^n" + n + "]" : std::string();
        s += "\nand runs on over a second line of plain words.\n\n";
    }
    if (footnotes)
        for (std::int64_t i = 0; i < count; ++i)
            s += "[^n" + std::to_string(i) + "]: Note " + std::to_string(i) + ".\n\n";
    return s;
}

void PresentFootnotedParagraphs(benchmark::State& state) {
    auto const text = paragraphs(state.range(0), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor::markdown::present_writing(text, {}, 40));
}

void PresentFootnotedParagraphsTyped(benchmark::State& state) {
    auto const text = paragraphs(state.range(0), true);
    auto const typed = std::string(text).insert(20, "x");
    editor::markdown::FootnoteMemo memo;
    editor::markdown::present_writing(text, {}, 20, &memo);
    bool again = false;
    for (auto _ : state) {
        again = !again;
        benchmark::DoNotOptimize(editor::markdown::present_writing(again ? typed : text, {}, again ? 21 : 20, &memo));
    }
}

void KeystrokeInParagraphs(benchmark::State& state) {
    editor_bench::EditorWindow typing(paragraphs(state.range(0), state.range(1) != 0), 20);
    for (auto _ : state)
        typing.keystroke();
}

}

BENCHMARK(PresentFootnotedParagraphs)->Arg(20)->Arg(750)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(PresentFootnotedParagraphsTyped)->Arg(20)->Arg(750)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeInParagraphs)
    ->Args({20, 0})
    ->Args({2000, 0})
    ->Args({20, 1})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
