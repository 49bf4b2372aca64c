// A 1,000-row list view at 1440×900: one frame of the framework (render, layout,
// prepaint, paint), the frame plus its replay, and the baseline: replaying the same
// display list on Cairo alone, in the same run. Read Frame / CairoReplay as the ratio.
// Two forms of the list: a uniform list, which builds and lays out only the rows in view
// (the way long lists are written), and a plain column of all 1,000 rows, where paint
// culls the rows outside the clip but every row is still built and laid out. Each runs
// with the monospace test shaper (pango:0) and with Pango, as the program shapes (pango:1).
#include "gui/headless/host.h"
#include "gui/pango_shaper.h"
#include "gui/uniform_list.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace gui;

namespace {

constexpr std::size_t row_count = 1000;
constexpr float row_height = 44;

Element row(std::size_t index) {
    auto i = static_cast<std::int64_t>(index);
    return div().id("row", i).flex_row().items_center().gap(12).h(row_height).px_(16).flex_shrink_none()
        .bg(i % 2 ? rgb(0xffffff) : rgb(0xfafafa)).border_widths({0, 0, 1, 0}, rgb(0xe4e4e7))
        .hover({Fill{rgb(0xf4f4f5), {}}, {}, {}, {}})
        .on_click([](ClickEvent const&, EventControl&, Window&, App&) {})
        .child(div().size(28).rounded(14).bg(rgb(0x3b82f6)))
        .child(div().flex_col().flex_1().min_w(px(0))
                   .child(text("Row " + std::to_string(i) + " of the list").text_size(13).text_ellipsis())
                   .child(text("Updated a moment ago by someone").text_size(11).text_color(rgb(0x71717a))))
        .child(div().px_(8).py(2).rounded(9999).bg(rgb(0xdcfce7)).text_size(11).child(text("Active")));
}

Element all_rows(Window&, App&) {
    auto list = div().id("list").flex_col().size_full().overflow_y_scroll();
    for (std::size_t i = 0; i < row_count; ++i)
        list.child(row(i));
    return div().size_full().child(std::move(list));
}

RootRender uniform_rows() {
    ScrollHandle scroll;
    return [scroll](Window& w, App&) {
        return Element(div().size_full().child(uniform_list(w, {row_count, row_height}, scroll, row).id("list").size_full()));
    };
}

enum class Form { Uniform, AllRows };

// Each replay allocates a 1440×900 surface (5 MB). Whether malloc serves that from the
// heap or from fresh pages the kernel must fault in depends on what the process freed
// before (glibc moves its mmap threshold and trims the heap top), which swung the same
// replay between 1.4 and 60 ms. Fixed thresholds keep every case on the heap.
void steady_allocation() {
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

std::shared_ptr<TextShaper> shaper(benchmark::State const& state) {
    if (state.range(0) == 1)
        return std::make_shared<PangoShaper>();
    return std::make_shared<MonospaceShaper>();
}

RootRender render_of(Form form) { return form == Form::Uniform ? uniform_rows() : RootRender(all_rows); }

void Frame(benchmark::State& state, Form form) {
    steady_allocation();
    headless::Host host{shaper(state)};
    auto w = host.open({1440, 900}, render_of(form));
    for (auto _ : state) {
        w->window().refresh();
        w->window().draw();
        benchmark::DoNotOptimize(w->display_list().items.size());
    }
    state.counters["primitives"] = static_cast<double>(w->display_list().items.size());
}

void FrameAndReplay(benchmark::State& state, Form form) {
    steady_allocation();
    headless::Host host{shaper(state)};
    auto w = host.open({1440, 900}, render_of(form));
    for (auto _ : state) {
        w->window().refresh();
        w->window().draw();
        auto raster = headless::rasterize(w->display_list(), {1440, 900});
        benchmark::DoNotOptimize(raster.pixels.data());
    }
}

// The baseline: the same display list replayed on Cairo alone.
void CairoReplay(benchmark::State& state, Form form) {
    steady_allocation();
    headless::Host host{shaper(state)};
    auto w = host.open({1440, 900}, render_of(form));
    DisplayList list = w->display_list();
    for (auto _ : state) {
        auto raster = headless::rasterize(list, {1440, 900});
        benchmark::DoNotOptimize(raster.pixels.data());
    }
}

BENCHMARK_CAPTURE(Frame, uniform, Form::Uniform)->Arg(0)->Arg(1)->ArgName("pango")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FrameAndReplay, uniform, Form::Uniform)->Arg(0)->Arg(1)->ArgName("pango")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CairoReplay, uniform, Form::Uniform)->Arg(0)->Arg(1)->ArgName("pango")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, all_rows, Form::AllRows)->Arg(0)->Arg(1)->ArgName("pango")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CairoReplay, all_rows, Form::AllRows)->Arg(0)->Arg(1)->ArgName("pango")->Unit(benchmark::kMillisecond);

}
