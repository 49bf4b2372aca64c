// Bare addresses followed by a long run of closing brackets, at 10,000, 40,000 and 80,000
// brackets, beside the same address with one bracket (the baseline): the address finder
// alone, and the whole text parsed into the model as a Markdown node or a reply shows it.
// Linear work takes about four times as long at 40,000 as at 10,000, and twice that at
// 80,000.
#include "ui/markdown/links.h"
#include "ui/markdown/parse.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace markdown = zorv_ui::markdown;

std::string closing_brackets(std::int64_t brackets) {
    return "see https://a.example/" + std::string(static_cast<std::size_t>(brackets), ')');
}

void AutolinksBeforeClosingBrackets(benchmark::State& state) {
    auto const text = closing_brackets(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(markdown::links::autolinks(text));
}

void ParseClosingBrackets(benchmark::State& state) {
    auto const text = closing_brackets(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(markdown::parse::parse(text));
}

}

BENCHMARK(AutolinksBeforeClosingBrackets)->Arg(1)->Arg(10'000)->Arg(40'000)->Arg(80'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseClosingBrackets)->Arg(1)->Arg(10'000)->Arg(40'000)->Arg(80'000)->Unit(benchmark::kMicrosecond);
