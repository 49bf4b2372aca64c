// A shared text of pairs "ab" in which every "b" is removed (as a replace-all does), at
// 100, 1,000 and 10,000 pairs beside one pair (the baseline): the person's new text made
// into local pieces, and the store applying the batch of as many splices. Beyond the
// diff's own work, each step is linear in the text.
#include "core/typing/live_text.h"
#include "core/typing/session.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace zorv_core::typing;

struct Texts {
    std::string before, after;
};

Texts pairs(std::int64_t count) {
    Texts texts;
    for (std::int64_t i = 0; i < count; ++i) {
        texts.before += "ab";
        texts.after += "a";
    }
    return texts;
}

void TypedEverywhere(benchmark::State& state) {
    auto const texts = pairs(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        LiveText live("m1", texts.before);
        live.heard(Whole{1, {Run{texts.before, {}, {}}}, {}, std::nullopt});
        state.ResumeTiming();
        live.typed(texts.after);
        benchmark::DoNotOptimize(live.outgoing());
    }
}

void SessionAppliesEverywhere(benchmark::State& state) {
    auto const texts = pairs(state.range(0));
    LiveText live("m1", texts.before);
    live.heard(Whole{1, {Run{texts.before, {}, {}}}, {}, std::nullopt});
    live.typed(texts.after);
    auto const batch = std::get<Typed>(*live.outgoing());
    for (auto _ : state) {
        state.PauseTiming();
        Session session(texts.before, 1);
        auto typed = batch;
        typed.from = session.version();
        state.ResumeTiming();
        benchmark::DoNotOptimize(session.typed("m1", typed));
    }
}

}

BENCHMARK(TypedEverywhere)->Arg(1)->Arg(100)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SessionAppliesEverywhere)->Arg(1)->Arg(100)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
