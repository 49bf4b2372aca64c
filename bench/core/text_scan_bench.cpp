// Texts whose every mark starts a search that fails, at 1,000, 10,000 and 100,000 marks:
// a run of escaped "[" after a "[" split into a diff's units, and "](zorv:" matches
// without an opening bracket before a lone ")" searched for page links, beside a text
// of one mark (the baseline). Linear work takes about ten times as long at each step.
#include "core/merge.h"
#include "core/pages/link.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace zorv_core;

std::string repeated(std::string_view piece, std::int64_t times) {
    std::string text;
    for (std::int64_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

void UnitsOfEscapedBrackets(benchmark::State& state) {
    auto const text = "[" + repeated("\\[", state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(merge::units(text));
}

void PageLinksWithoutOpeningBrackets(benchmark::State& state) {
    auto const text = repeated("](zorv:x", state.range(0)) + ")";
    for (auto _ : state)
        benchmark::DoNotOptimize(pages::page_links_in(text));
}

}

BENCHMARK(UnitsOfEscapedBrackets)->Arg(1)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageLinksWithoutOpeningBrackets)->Arg(1)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
