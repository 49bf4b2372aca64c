// A 1,000-row list view at 1440×900: one frame of the framework (render, layout,
// prepaint, paint), the frame plus its replay, and the baseline: replaying the same
// display list on Cairo alone, in the same run. Read Frame / CairoReplay as the ratio.
// Every row is laid out; paint culls the rows outside the list's clip.
#include "gui/headless/host.h"

#include <benchmark/benchmark.h>

using namespace gui;

namespace {

Element row(int i) {
    return div().id("row", i).flex_row().items_center().gap(12).h(44).px_(16).flex_shrink_none()
        .bg(i % 2 ? rgb(0xffffff) : rgb(0xfafafa)).border_widths({0, 0, 1, 0}, rgb(0xe4e4e7))
        .hover({Fill{rgb(0xf4f4f5), {}}, {}, {}, {}})
        .on_click([](ClickEvent const&, EventControl&, Window&, App&) {})
        .child(div().size(28).rounded(14).bg(rgb(0x3b82f6)))
        .child(div().flex_col().flex_1().min_w(px(0))
                   .child(text("Row " + std::to_string(i) + " of the list").text_size(13).text_ellipsis())
                   .child(text("Updated a moment ago by someone").text_size(11).text_color(rgb(0x71717a))))
        .child(div().px_(8).py(2).rounded(9999).bg(rgb(0xdcfce7)).text_size(11).child(text("Active")));
}

Element list_view() {
    auto list = div().id("list").flex_col().size_full().overflow_y_scroll();
    for (int i = 0; i < 1000; ++i)
        list.child(row(i));
    return div().size_full().child(std::move(list));
}

void Frame(benchmark::State& state) {
    headless::Host host;
    auto w = host.open({1440, 900}, [](Window&, App&) { return list_view(); });
    for (auto _ : state) {
        w->window().refresh();
        w->window().draw();
        benchmark::DoNotOptimize(w->display_list().items.size());
    }
    state.counters["primitives"] = static_cast<double>(w->display_list().items.size());
}
BENCHMARK(Frame)->Unit(benchmark::kMillisecond);

void FrameAndReplay(benchmark::State& state) {
    headless::Host host;
    auto w = host.open({1440, 900}, [](Window&, App&) { return list_view(); });
    for (auto _ : state) {
        w->window().refresh();
        w->window().draw();
        auto raster = headless::rasterize(w->display_list(), {1440, 900});
        benchmark::DoNotOptimize(raster.pixels.data());
    }
}
BENCHMARK(FrameAndReplay)->Unit(benchmark::kMillisecond);

// The baseline: the same display list replayed on Cairo alone.
void CairoReplay(benchmark::State& state) {
    headless::Host host;
    auto w = host.open({1440, 900}, [](Window&, App&) { return list_view(); });
    DisplayList list = w->display_list();
    for (auto _ : state) {
        auto raster = headless::rasterize(list, {1440, 900});
        benchmark::DoNotOptimize(raster.pixels.data());
    }
}
BENCHMARK(CairoReplay)->Unit(benchmark::kMillisecond);

}
