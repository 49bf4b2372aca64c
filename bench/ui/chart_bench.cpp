// A line chart of 5 series × 1,000 points entering at 1440×900: the 36 frames of its 0.6 s
// entry at 60 frames a second, each laid out, painted and replayed on Cairo. Baseline in
// the same run: ChartCairoReplay replays the same 36 display lists on Cairo alone, so
// ChartEntry / ChartCairoReplay is the chart's share of a frame. ChartEntryFrames is the
// chart without the replay. Monospace test shaper (pango:0) and Pango (pango:1).
#include "ui/graphics/chart.h"

#include "gui/headless/host.h"
#include "gui/headless/raster.h"
#include "gui/pango_shaper.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

namespace chart = zorv_ui::graphics::chart;

constexpr int entry_frames = 36;

std::unique_ptr<gui::headless::TestWindow> open_chart(gui::headless::Host& host, int generation) {
    return host.open({1440, 900}, [generation](gui::Window& w, gui::App& app) {
        chart::Chart c;
        c.id = "chart-" + std::to_string(generation);  // a new id plays the entry again
        c.height = 800;
        for (int s = 0; s < 5; ++s) {
            chart::Series series;
            series.name = "Series " + std::to_string(s);
            for (int i = 0; i < 1000; ++i)
                series.values.push_back(100 * std::sin(i * 0.01 + s) + 20 * s);
            c.series.push_back(std::move(series));
        }
        for (int i = 0; i < 1000; ++i)
            c.labels.push_back("D" + std::to_string(i));
        return gui::Element(gui::div().flex().flex_col().size_full().child(std::move(c).render(w, app)));
    });
}

std::shared_ptr<gui::TextShaper> chart_shaper(benchmark::State const& state) {
    if (state.range(0) == 1)
        return std::make_shared<gui::PangoShaper>();
    return std::make_shared<gui::MonospaceShaper>();
}

template<class Each>
void play_entry(gui::headless::Host& host, Each&& each) {
    static int generation = 0;
    auto w = open_chart(host, ++generation);
    w->window().draw();
    for (int f = 0; f < entry_frames; ++f) {
        w->advance(gui::Duration::seconds(1.0 / 60));
        w->window().draw();
        each(*w);
    }
}

void ChartEntry(benchmark::State& state) {
    gui::headless::Host host{chart_shaper(state)};
    for (auto _ : state)
        play_entry(host, [](gui::headless::TestWindow& w) {
            auto raster = gui::headless::rasterize(w.display_list(), {1440, 900});
            benchmark::DoNotOptimize(raster.pixels.data());
        });
}

void ChartEntryFrames(benchmark::State& state) {
    gui::headless::Host host{chart_shaper(state)};
    for (auto _ : state)
        play_entry(host, [](gui::headless::TestWindow& w) { benchmark::DoNotOptimize(w.display_list().items.size()); });
}

void ChartCairoReplay(benchmark::State& state) {
    gui::headless::Host host{chart_shaper(state)};
    std::vector<gui::DisplayList> lists;
    play_entry(host, [&](gui::headless::TestWindow& w) { lists.push_back(w.display_list()); });
    for (auto _ : state)
        for (auto const& list : lists) {
            auto raster = gui::headless::rasterize(list, {1440, 900});
            benchmark::DoNotOptimize(raster.pixels.data());
        }
}

}

BENCHMARK(ChartEntry)->Arg(0)->Arg(1)->ArgNames({"pango"})->Unit(benchmark::kMillisecond);
BENCHMARK(ChartEntryFrames)->Arg(0)->Arg(1)->ArgNames({"pango"})->Unit(benchmark::kMillisecond);
BENCHMARK(ChartCairoReplay)->Arg(0)->Arg(1)->ArgNames({"pango"})->Unit(benchmark::kMillisecond);
