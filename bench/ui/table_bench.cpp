// Scrolling a data table at 1440×900 for 100 frames: each frame scrolls by a wheel step,
// then renders, lays out, prepaints, paints and replays its display list on Cairo. Two
// baselines in the same run (time per 100 frames):
// - CairoReplay replays the same 100 display lists of the 10,000-row table on Cairo alone:
//   read KitTableScroll/10000 / CairoReplay as the framework's share;
// - KitTableScroll/100 draws the same rows of a 100-row table: the frames of 10,000 and
//   100,000 rows should cost what those of 100 rows cost, since they show as many.
// KitTableFrames is the same without the replay: the framework's work alone. Each runs
// with the monospace test shaper (pango:0) and with Pango, as the program shapes (pango:1).
#include "ui/kit/table.h"

#include "gui/headless/host.h"
#include "gui/pango_shaper.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

namespace kit = zorv_ui::kit;

constexpr int frames = 100;

std::shared_ptr<std::vector<kit::Row> const> rows(std::size_t row_count) {
    auto out = std::make_shared<std::vector<kit::Row>>();
    out->reserve(row_count);
    for (std::size_t i = 0; i < row_count; ++i)
        out->push_back({"Order " + std::to_string(i), "Customer " + std::to_string(i % 97), static_cast<double>(i) * 12.5,
                        i % 3 ? std::string("Paid") : std::string("Open")});
    return out;
}

std::vector<kit::Column> columns() {
    return {{std::nullopt, "order", "Order", std::nullopt},
            {std::nullopt, "customer", "Customer", std::nullopt},
            {160.f, "total", "Total", std::nullopt},
            {120.f, "state", "State", std::nullopt}};
}

// See bench/gui/list_bench.cpp: fixed thresholds keep the 5 MB surfaces on the heap.
void steady_allocation() {
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

std::unique_ptr<gui::headless::TestWindow> open(gui::headless::Host& host, std::size_t row_count) {
    auto data = rows(row_count);
    gui::ScrollHandle scroll;
    return host.open({1440, 900}, [data, scroll](gui::Window& w, gui::App& app) {
        auto t = kit::Table::make("orders", columns(), data).on_row_press([](std::size_t, gui::Window&, gui::App&) {});
        t.scroll = scroll;
        return gui::Element(gui::div().flex().flex_col().size_full().child(std::move(t).render(w, app)));
    });
}

void scroll_frame(gui::headless::TestWindow& w, int frame) {
    // Down and back up by 16 steps (1,920 px, inside a 100-row table too): every frame
    // draws new rows.
    float step = frame % 32 < 16 ? -120.f : 120.f;
    // As a host would: the wheel event, then the frames the window asks for.
    w.window().dispatch_scroll({{700, 450}, {false, {0, step}}, {}, gui::TouchPhase::Other});
    w.run_until_idle();
}

std::shared_ptr<gui::TextShaper> shaper(benchmark::State const& state) {
    if (state.range(1) == 1)
        return std::make_shared<gui::PangoShaper>();
    return std::make_shared<gui::MonospaceShaper>();
}

void KitTableScroll(benchmark::State& state) {
    steady_allocation();
    gui::headless::Host host{shaper(state)};
    auto w = open(host, static_cast<std::size_t>(state.range(0)));
    w->window().draw();
    for (auto _ : state)
        for (int f = 0; f < frames; ++f) {
            scroll_frame(*w, f);
            auto raster = gui::headless::rasterize(w->display_list(), {1440, 900});
            benchmark::DoNotOptimize(raster.pixels.data());
        }
    state.counters["primitives"] = static_cast<double>(w->display_list().items.size());
    state.counters["frames"] = static_cast<double>(w->window().frame_count());
}

void KitTableFrames(benchmark::State& state) {
    steady_allocation();
    gui::headless::Host host{shaper(state)};
    auto w = open(host, static_cast<std::size_t>(state.range(0)));
    w->window().draw();
    for (auto _ : state)
        for (int f = 0; f < frames; ++f) {
            scroll_frame(*w, f);
            benchmark::DoNotOptimize(w->display_list().items.size());
        }
}

void CairoReplay(benchmark::State& state) {
    steady_allocation();
    gui::headless::Host host{shaper(state)};
    auto w = open(host, 10'000);
    w->window().draw();
    std::vector<gui::DisplayList> lists;
    for (int f = 0; f < frames; ++f) {
        scroll_frame(*w, f);
        lists.push_back(w->display_list());
    }
    for (auto _ : state)
        for (auto const& list : lists) {
            auto raster = gui::headless::rasterize(list, {1440, 900});
            benchmark::DoNotOptimize(raster.pixels.data());
        }
}

BENCHMARK(KitTableScroll)->ArgsProduct({{100, 10'000, 100'000}, {0, 1}})->ArgNames({"rows", "pango"})->Unit(benchmark::kMillisecond);
BENCHMARK(KitTableFrames)->ArgsProduct({{100, 10'000, 100'000}, {0, 1}})->ArgNames({"rows", "pango"})->Unit(benchmark::kMillisecond);
BENCHMARK(CairoReplay)->Args({10'000, 0})->Args({10'000, 1})->ArgNames({"rows", "pango"})->Unit(benchmark::kMillisecond);

}
