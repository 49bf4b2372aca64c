// A canvas of 10,000 ink strokes at 1440×900, 30 frames each: panned (the painting cache
// only shifts its paths) and zoomed (every shape's paths are built again), each frame
// prepared, painted and replayed on Cairo. Baseline in the same run: CanvasCairoReplay
// replays the same 30 display lists of each kind on Cairo alone, so CanvasPan /
// CanvasCairoReplay (and CanvasZoom / CanvasCairoReplay) is the canvas's share of a frame.
#include "ui/graphics/canvas_paint.h"

#include "gui/headless/host.h"
#include "gui/headless/raster.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

namespace g = zorv_ui::graphics;

constexpr int frames = 30;

// Lays the strokes out as a 100 by 100 grid, 14 apart across and 9 down, so the whole set fits the
// 1440×900 window at scale 1. Stroke 9,999 starts at x 1386, y 891, and its last point is at x
// 1396.5.
g::shapes::Shapes ten_thousand_strokes() {
    auto list = std::make_shared<std::vector<g::shapes::Shape>>();
    for (int i = 0; i < 10'000; ++i) {
        g::shapes::Stroke stroke;
        float const x = static_cast<float>(i % 100) * 14, y = static_cast<float>(i / 100) * 9;
        for (int k = 0; k < 8; ++k)
            stroke.points.push_back({x + k * 1.5f, y + 3 * std::sin(static_cast<float>(k + i))});
        stroke.color = g::shapes::CanvasColor::ink();
        stroke.width = 2;
        // The reach is computed from the stroke, so its points and width must be set before this
        // line.
        g::shapes::Shape shape{stroke, zorv_core::json::Value(i), 1, g::shapes::reach(stroke)};
        list->push_back(std::move(shape));
    }
    return list;
}

// State that outlives a single frame. The same built object goes into every draw, so a pan can
// reuse the paths of the frame before; the mapping is rewritten on each prepaint.
struct Canvas {
    g::shapes::Shapes shapes = ten_thousand_strokes();
    g::paint::Built built;
    zorv_ui::theme::Theme theme = zorv_ui::theme::Theme::built_in_light();
    g::navigate::Mapping mapping;
};

// The frames of a pan (zoom false) or a zoom, as display lists.
template<class Each>
void play(bool zoom, Each&& each) {
    // Each call starts with a new host, window and Canvas, so no play inherits paths built by an
    // earlier one.
    gui::headless::Host host;
    auto canvas = std::make_shared<Canvas>();
    // The callbacks hold this by reference, so it is declared before the window and outlives it.
    int frame = 0;
    auto w = host.open({1440, 900}, [canvas, &frame, zoom](gui::Window&, gui::App&) {
        auto box = gui::div().size_full().on_prepaint([canvas, &frame, zoom](gui::Bounds b, gui::Window&, gui::App&) -> std::any {
            auto& m = canvas->mapping;
            m.bounds = b;
            m.view_size = b.size;
            m.scale = zoom ? 1 + 0.01f * static_cast<float>(frame) : 1;
            // The offset moves in both modes and only the scale depends on zoom: frame 30 is
            // shifted by -90, -60, at scale 1.3 when zooming and 1 when panning.
            m.offset = {b.origin.x - 3.0f * static_cast<float>(frame), b.origin.y - 2.0f * static_cast<float>(frame)};
            g::paint::Painting marks;
            g::paint::draw({m, {}, canvas->shapes, gui::rgb(0x336699), &canvas->theme}, canvas->built, marks);
            return marks;
        });
        box = std::move(box).on_paint([](gui::Bounds b, std::any& prepared, gui::Window& win, gui::App&) {
            win.paint(gui::PushClip{b, {}});
            // The cast must name exactly the type that prepaint returned, or it throws. Marks that
            // are not paths are skipped.
            for (auto const& mark : std::any_cast<g::paint::Painting&>(prepared))
                if (auto const* p = std::get_if<gui::PathPrimitive>(&mark))
                    win.paint(*p);
            win.paint(gui::PopClip{});
        });
        return gui::Element(std::move(box));
    });
    // Frame 0 fills the cache and is not handed to the callback, which sees frames 1 to 30.
    w->window().draw();
    for (frame = 1; frame <= frames; ++frame) {
        // The frame number is a plain int the window does not watch, so the redraw is requested
        // explicitly.
        w->window().refresh();
        w->window().draw();
        each(*w);
    }
}

// One iteration is a whole play, with its setup and frame 0 inside the measured time.
void frames_of(benchmark::State& state, bool zoom, bool replay) {
    for (auto _ : state)
        play(zoom, [replay](gui::headless::TestWindow& w) {
            if (replay) {
                auto raster = gui::headless::rasterize(w.display_list(), {1440, 900});
                benchmark::DoNotOptimize(raster.pixels.data());
            } else {
                benchmark::DoNotOptimize(w.display_list().items.size());
            }
        });
}

void CanvasPan(benchmark::State& state) { frames_of(state, false, true); }
void CanvasZoom(benchmark::State& state) { frames_of(state, true, true); }
void CanvasPanFrames(benchmark::State& state) { frames_of(state, false, false); }
void CanvasZoomFrames(benchmark::State& state) { frames_of(state, true, false); }

void CanvasCairoReplay(benchmark::State& state) {
    std::vector<gui::DisplayList> lists;
    // Recorded before the timing loop, so only rasterizing is measured; the vector keeps its own
    // copy of each list after the window is gone.
    play(state.range(0) == 1, [&](gui::headless::TestWindow& w) { lists.push_back(w.display_list()); });
    for (auto _ : state)
        for (auto const& list : lists) {
            auto raster = gui::headless::rasterize(list, {1440, 900});
            benchmark::DoNotOptimize(raster.pixels.data());
        }
}

}

BENCHMARK(CanvasPan)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasPanFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasZoomFrames)->Unit(benchmark::kMillisecond);
// Argument 0 replays the pan and 1 the zoom.
BENCHMARK(CanvasCairoReplay)->Arg(0)->Arg(1)->ArgNames({"zoom"})->Unit(benchmark::kMillisecond);
