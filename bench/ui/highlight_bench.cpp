// Highlighting a Markdown line of brackets that open no link (the code editor highlights
// its whole text after every keystroke): 1,000, 10,000 and 100,000 brackets, bare and as
// "[a](" without a closing ")". The time should grow with the line, not its square.
#include "ui/editor/highlight/highlight.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void HighlightOpenBrackets(benchmark::State& state) {
    std::string line;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        line += state.range(1) ? "[a](" : "[";
    for (auto _ : state)
        benchmark::DoNotOptimize(zorv_ui::editor::highlight::highlight("markdown", line));
}

}

BENCHMARK(HighlightOpenBrackets)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
