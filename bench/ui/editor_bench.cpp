// One keystroke in a 200 KB Markdown document with tables, lists, code and inline marks,
// as the editor runs it: the typing operation, settling the touched table, and presenting
// the new source; and the baseline: cmark-gfm (tables, strikethrough, task lists,
// footnotes) parsing the same source, in the same run. Read Keystroke / CmarkGfmParse as
// the ratio.
#include "ui/editor/edits/text.h"
#include "ui/editor/markdown/present.h"
#include "ui/editor/table/grid.h"

#include <benchmark/benchmark.h>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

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
        s += "1. one\n2. two\n3. three\n\n";
        s += "| Name | Qty | Note |\n| :--- | --: | ---- |\n";
        for (int row = 0; row < 5; ++row)
            s += "| Item " + std::to_string(row) + " | " + std::to_string(row * 7) + " | *fine* |\n";
        s += "\n> A quote with `code`.\n\n```js\nlet x = " + n + ";\n```\n\n";
    }
    return s;
}

std::string const source = document();

// The caret in the middle of the document, at the end of a table cell's text.
std::size_t caret() {
    auto const at = source.find("| Item 2", source.size() / 2);
    return at + 8;
}

void Keystroke(benchmark::State& state) {
    auto const shown = editor::markdown::present_writing(source, {}, caret());
    editor::edits::Doc const doc{source, shown.blocks};
    for (auto _ : state) {
        auto typed = editor::edits::insert(doc, caret(), caret(), "x");
        auto settled = editor::table::settle(source, std::move(typed));
        auto again = editor::markdown::present_writing(settled.text, {}, settled.end);
        benchmark::DoNotOptimize(again);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

void PresentOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto shown = editor::markdown::present_writing(source, {}, caret());
        benchmark::DoNotOptimize(shown);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

void CmarkGfmParse(benchmark::State& state) {
    cmark_gfm_core_extensions_ensure_registered();
    for (auto _ : state) {
        auto* parser = cmark_parser_new(CMARK_OPT_FOOTNOTES);
        for (char const* name : {"table", "strikethrough", "tasklist"})
            cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension(name));
        cmark_parser_feed(parser, source.data(), source.size());
        auto* doc = cmark_parser_finish(parser);
        benchmark::DoNotOptimize(doc);
        cmark_node_free(doc);
        cmark_parser_free(parser);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

}

BENCHMARK(Keystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(PresentOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(CmarkGfmParse)->Unit(benchmark::kMillisecond);
