// One keystroke in a 200 KB Markdown document through the whole editor: the input
// method's insert (apply: the edit, settling the touched table, presenting the blocks,
// snapping, one undo step) and the next frame of the editor in a scrolled window of
// 800 x 600 (layout, prepaint and paint of its rows); beside it, in the same run, the
// document model's insert and present alone (ModelOnly). A keystroke should stay under one
// frame (16.7 ms) on the machine that runs it.
#include "editor_window.h"

#include "ui/editor/edits/text.h"
#include "ui/editor/markdown/present.h"
#include "ui/editor/table/grid.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace editor = zorv_ui::editor;

std::string document() {
    std::string s;
    for (int section = 0; s.size() < 200 * 1024; ++section) {
        auto n = std::to_string(section);
        s += "## Section " + n + "\n\n";
        s += "Some *emphasis*, **strong** and `code` with a [link](https://example.org/" + n +
             ") and a ~~strike~~ in a paragraph that runs on\nover a second line of text.\n\n";
        s += "- first item\n- second item with **marks**\n  - nested item\n- [ ] a task\n- [x] a done task\n\n";
        s += "| Name | Qty | Note |\n| :--- | --: | ---- |\n";
        for (int row = 0; row < 5; ++row)
            s += "| Item " + std::to_string(row) + " | " + std::to_string(row * 7) + " | *fine* |\n";
        s += "\n> A quote with `code`.\n\n```js\nlet x = " + n + ";\n```\n\n";
    }
    return s;
}

std::string const source = document();

void Keystroke(benchmark::State& state) {
    editor_bench::EditorWindow typing(source, 40);
    for (auto _ : state)
        typing.keystroke();
}

void ModelOnly(benchmark::State& state) {
    std::string_view const text = source;
    std::size_t const caret = 40;
    auto const shown = editor::markdown::present_writing(text, {}, caret);
    for (auto _ : state) {
        auto typed = editor::edits::insert({text, shown.blocks}, caret, caret, "x");
        auto settled = editor::table::settle(text, std::move(typed));
        auto again = editor::markdown::present_writing(settled.text, {}, settled.end);
        benchmark::DoNotOptimize(again);
    }
}

}

BENCHMARK(Keystroke)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ModelOnly)->Unit(benchmark::kMillisecond);
