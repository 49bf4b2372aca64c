// Drawing the drop shadows of a home screen: its main panel's two shadows (a tight one and
// a soft one) and twenty cards with one shadow each, rasterized at 1440 × 900. A first frame
// blurs every mask (a fresh mask cache each time); a later frame finds them kept and only
// draws them. Beside each, the same window with the boxes and no shadows, so that the
// shadows' own cost is the difference. Each is drawn in one pass (argument 1) and in the
// bands side by side that a whole raster is drawn in (argument 0). Last, a whole home laid
// out by the framework (a sidebar of rows, twenty cards with two shadows and two lines of
// text each, on the panel with its two shadows): a list of 132 items, which a first frame
// and each resize draw whole.
#include "gui/headless/host.h"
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

// Rasterizes `list` at 1440 × 900 in the bands of the benchmark's argument, with the masks
// kept from frame to frame or made afresh in each.
void rasterize_each(benchmark::State& state, gui::DisplayList const& list, bool kept) {
    std::optional<gui::headless::ShadowMaskCache> cache;
    cache.emplace();
    for (auto _ : state) {
        if (!kept)
            cache.emplace();
        auto raster = gui::headless::rasterize(list, {1440, 900}, 1, &*cache, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(raster.pixels.data());
    }
    state.counters["items"] = static_cast<double>(list.items.size());
}

void draw(benchmark::State& state, bool shadows, bool kept) { rasterize_each(state, home_boxes(shadows), kept); }

gui::Element home_screen() {
    using namespace gui;
    auto words = [](std::string said, float size, Hsla color) { return div().text_size(size).text_color(color).child(text(std::move(said))); };
    auto sidebar = div().flex_col().gap(2).w(260).p(12);
    for (int i = 0; i < 14; ++i)
        sidebar = std::move(sidebar).child(div().h(28).px_(10).rounded(7).bg(i == 2 ? rgb(0xe4e4e7) : rgb(0xf4f4f5))
                                               .child(words("Space " + std::to_string(i), 13, rgb(0x27272a))));
    auto grid = div().flex_row().flex_wrap().gap(16).p(32);
    for (int i = 0; i < 20; ++i)
        grid = std::move(grid).child(div().w(216).h(130).flex_col().gap(6).p(14).rounded(10).bg(rgb(0xffffff)).border(1, rgb(0xe4e4e7))
                                         .shadow({{rgb(0x000000, 0.06f), {0, 1}, 2, 0, false}, {rgb(0x000000, 0.08f), {0, 2}, 8, 0, false}})
                                         .child(words("App " + std::to_string(i), 13.5f, rgb(0x18181b)))
                                         .child(words("Opened 3 minutes ago", 11.5f, rgb(0x71717a))));
    return div().size_full().flex_row().bg(rgb(0xf4f4f5)).child(std::move(sidebar)).child(
        div().flex_1().margin(Edges<Length>::all(px(20))).rounded(12).bg(rgb(0xffffff))
            .shadow({{rgb(0x000000, 0.06f), {0, 1}, 2, 0, false}, {rgb(0x000000, 0.08f), {0, 12}, 20, 0, false}})
            .child(std::move(grid)));
}

void draw_home(benchmark::State& state, bool kept) {
    gui::headless::Host host;
    auto window = host.open({1440, 900}, [](gui::Window&, gui::App&) { return home_screen(); });
    rasterize_each(state, window->display_list(), kept);
}

void BM_HomeShadows_FirstFrame(benchmark::State& state) { draw(state, true, false); }
void BM_HomeShadows_LaterFrame(benchmark::State& state) { draw(state, true, true); }
void BM_HomeBoxesWithoutShadows(benchmark::State& state) { draw(state, false, true); }

BENCHMARK(BM_HomeShadows_FirstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeShadows_LaterFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeBoxesWithoutShadows)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_HomeScreen_FirstFrame(benchmark::State& state) { draw_home(state, false); }
void BM_HomeScreen_LaterFrame(benchmark::State& state) { draw_home(state, true); }
BENCHMARK(BM_HomeScreen_FirstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeScreen_LaterFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}
