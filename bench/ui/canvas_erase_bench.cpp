// An eraser pressed on a pile of 300, 3,000 and 30,000 rects, each with an id, and lifted:
// the stroke collects every id it touches (EraseAll), and while the app has not answered,
// each frame draws every shape dimmed (DrawDimmed). Linear work takes about ten times as
// long at each step; the draw of the same shapes undimmed (DrawUndimmed) is the baseline
// of a frame.
#include "ui/graphics/canvas_paint.h"
#include "ui/graphics/live_ink.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

namespace g = zorv_ui::graphics;

// Rects ten units across, all in one place.
g::shapes::Shapes pile(std::int64_t count) {
    auto list = std::make_shared<std::vector<g::shapes::Shape>>();
    for (std::int64_t i = 0; i < count; ++i) {
        g::shapes::Rect rect;
        rect.width = rect.height = 10;
        rect.outline.fill = g::shapes::CanvasColor::ink();
        g::shapes::Shape shape{rect, zorv_core::json::Value("shape-" + std::to_string(i)), 1, g::shapes::reach(rect)};
        list->push_back(std::move(shape));
    }
    return list;
}

g::live::Finished erase(std::vector<g::shapes::Shape> const& shapes) {
    auto live = g::live::LiveInk::start({"ink", 3, true}, shapes, {5, 5});
    g::live::LiveInk::reach(live, shapes, 1, {8, 5});
    return g::live::LiveInk::finish(std::move(live), shapes, 1);
}

void EraseAll(benchmark::State& state) {
    auto const shapes = pile(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(erase(*shapes));
}

void draw_frames(benchmark::State& state, bool dimmed) {
    auto const shapes = pile(state.range(0));
    auto const theme = zorv_ui::theme::Theme::built_in_light();
    g::paint::Context cx{{}, {}, shapes, gui::rgb(0x336699), &theme};
    if (dimmed)
        cx.dimmed = erase(*shapes).handed.erased;
    g::paint::Built built;
    for (auto _ : state) {
        g::paint::Painting marks;
        g::paint::draw(cx, built, marks);
        benchmark::DoNotOptimize(marks);
    }
}

void DrawDimmed(benchmark::State& state) { draw_frames(state, true); }
void DrawUndimmed(benchmark::State& state) { draw_frames(state, false); }

}

BENCHMARK(EraseAll)->Arg(300)->Arg(3'000)->Arg(30'000)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawDimmed)->Arg(300)->Arg(3'000)->Arg(30'000)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawUndimmed)->Arg(300)->Arg(3'000)->Arg(30'000)->Unit(benchmark::kMillisecond);
