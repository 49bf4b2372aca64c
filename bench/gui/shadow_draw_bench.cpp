// Drawing the drop shadows of a home screen: its main panel's two shadows (a tight one and
// a soft one) and twenty cards with one shadow each, rasterized at 1440 × 900. A first frame
// blurs every mask (a fresh mask cache each time); a later frame finds them kept and only
// draws them. Beside each, the same window with the boxes and no shadows, so that the
// shadows' own cost is the difference. Each is drawn in one pass (argument 1) and in the
// bands side by side that a whole raster is drawn in (argument 0).
#include "gui/headless/raster.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

gui::DisplayList home_boxes(bool shadows) {
    using namespace gui;
    DisplayList list;
    auto box = [&](Bounds b, float radius) {
        list.items.push_back(QuadPrimitive{b, Corners<float>::all(radius), Fill{rgb(0xffffff), std::nullopt}, {}, {}});
    };
    Bounds const panel{{448, 20}, {972, 860}};
    if (shadows) {
        list.items.push_back(ShadowPrimitive{panel, Corners<float>::all(12), {rgb(0x000000, 0.06f), {0, 1}, 2, 0, false}});
        list.items.push_back(ShadowPrimitive{panel, Corners<float>::all(12), {rgb(0x000000, 0.08f), {0, 12}, 20, 0, false}});
    }
    box(panel, 12);
    for (int i = 0; i < 20; ++i) {
        Bounds card{{480.f + (i % 4) * 232, 120.f + (i / 4) * 150}, {216, 130}};
        if (shadows)
            list.items.push_back(ShadowPrimitive{card, Corners<float>::all(10), {rgb(0x000000, 0.08f), {0, 2}, 8, 0, false}});
        box(card, 10);
    }
    return list;
}

void draw(benchmark::State& state, bool shadows, bool kept) {
    auto const list = home_boxes(shadows);
    std::optional<gui::headless::ShadowMaskCache> cache;
    cache.emplace();
    for (auto _ : state) {
        if (!kept)
            cache.emplace();
        auto raster = gui::headless::rasterize(list, {1440, 900}, 1, &*cache, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(raster.pixels.data());
    }
}

void BM_HomeShadows_FirstFrame(benchmark::State& state) { draw(state, true, false); }
void BM_HomeShadows_LaterFrame(benchmark::State& state) { draw(state, true, true); }
void BM_HomeBoxesWithoutShadows(benchmark::State& state) { draw(state, false, true); }

BENCHMARK(BM_HomeShadows_FirstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeShadows_LaterFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeBoxesWithoutShadows)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}
