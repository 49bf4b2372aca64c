// Sixty boxes leaving and sixty entering with a motion at once: each frame moves every one
// of them (the frame clock advances 16 ms) and is rendered, laid out and painted. The
// baseline draws the same 120 boxes without any motion, redrawn every frame, in the same
// run: read MotionFrame / StillFrame and GlideFrame / StillFrame as the ratios (time per
// frame).
#include "ui/app_view/app_view.h"

#include "core/json/read.h"

#include "gui/headless/host.h"
#include "gui/window.h"

#include <benchmark/benchmark.h>

namespace {

namespace tree = zorv_core::tree;
namespace json = zorv_core::json;
using zorv_ui::app_view::AppView;

constexpr gui::Size viewport{1024, 768};
constexpr tree::NodeId boxes = 60;

tree::Props props(std::string const& text) {
    auto value = json::parse(text);
    return value && value->object() ? *value->object() : tree::Props{};
}

// Box `id` in column 1, holding a text; `motion` adds its own props (exit, enter, transition).
void add_box(tree::Batch& batch, tree::NodeId id, std::string const& motion) {
    batch.push_back(tree::op::Create{id, tree::Kind::Box, props("{\"padding\": 2" + motion + "}")});
    batch.push_back(tree::op::Append{1, id});
    batch.push_back(tree::op::Create{id + 1, tree::Kind::Text, {}});
    batch.push_back(tree::op::CreateText{id + 2, "Row " + std::to_string(id)});
    batch.push_back(tree::op::Append{id + 1, id + 2});
    batch.push_back(tree::op::Append{id, id + 1});
}

struct Scene {
    gui::headless::Host host;
    gui::Entity<AppView> view = AppView::create(host.app(), std::make_shared<std::function<void(tree::UiEvent const&, gui::App&)> const>(
                                                               [](tree::UiEvent const&, gui::App&) {}));
    std::unique_ptr<gui::headless::TestWindow> window = host.open_view(viewport, view);

    // One frame: the clock moves 16 ms, due work runs, the window draws once (the test
    // window's own advance would draw up to 64 frames while something moves).
    void frame() {
        host.clock().advance(gui::Duration::ms(16));
        host.app().run_until_idle();
        window->window().draw();
    }

    void apply(tree::Batch batch) {
        view.update(host.app(), [&](AppView& v, auto& cx) { (void)v.apply(std::move(batch), window->window(), cx); });
        window->window().draw();
    }
};

// A long linear motion, so that every box is still moving throughout the run.
std::string const slow = ", \"transition\": {\"duration\": 600000, \"ease\": \"linear\"}";

void MotionFrame(benchmark::State& state) {
    Scene s;
    tree::Batch first{tree::op::Create{1, tree::Kind::Box, props("{\"gap\": 2}")}, tree::op::Append{0, 1}};
    for (tree::NodeId i = 0; i < boxes; ++i)
        add_box(first, 10 + 4 * i, ", \"exit\": {\"opacity\": 0, \"x\": 40}" + slow);
    s.apply(std::move(first));
    tree::Batch swap;
    for (tree::NodeId i = 0; i < boxes; ++i)
        swap.push_back(tree::op::Remove{1, 10 + 4 * i});
    for (tree::NodeId i = 0; i < boxes; ++i)
        add_box(swap, 1000 + 4 * i, ", \"enter\": {\"opacity\": 0, \"y\": 20}" + slow);
    s.apply(std::move(swap));
    for (auto _ : state) {
        s.frame();
        benchmark::DoNotOptimize(s.window->display_list().items.size());
    }
    state.counters["primitives"] = static_cast<double>(s.window->display_list().items.size());
    state.counters["moving"] = s.window->window().needs_draw();
}

// The same with layout glides: sixty rows fade out while their rooms close as one block,
// and sixty new rows fade in under a row that stays while their rooms open, every row
// tracking its layout (the rows below a closing room glide up the whole time).
void GlideFrame(benchmark::State& state) {
    Scene s;
    std::string const row = ", \"layout\": true" + slow;
    tree::Batch first{tree::op::Create{1, tree::Kind::Box, props("{\"gap\": 2}")}, tree::op::Append{0, 1}};
    add_box(first, 6, row);
    for (tree::NodeId i = 0; i < boxes; ++i)
        add_box(first, 10 + 4 * i, row);
    s.apply(std::move(first));
    tree::Batch swap;
    for (tree::NodeId i = 0; i < boxes; ++i)
        swap.push_back(tree::op::Remove{1, 10 + 4 * i});
    for (tree::NodeId i = 0; i < boxes; ++i)
        add_box(swap, 1000 + 4 * i, row);
    s.apply(std::move(swap));
    for (auto _ : state) {
        s.frame();
        benchmark::DoNotOptimize(s.window->display_list().items.size());
    }
    state.counters["primitives"] = static_cast<double>(s.window->display_list().items.size());
    state.counters["moving"] = s.window->window().needs_draw();
}

void StillFrame(benchmark::State& state) {
    Scene s;
    tree::Batch first{tree::op::Create{1, tree::Kind::Box, props("{\"gap\": 2}")}, tree::op::Append{0, 1}};
    for (tree::NodeId i = 0; i < 2 * boxes; ++i)
        add_box(first, 10 + 4 * i, "");
    s.apply(std::move(first));
    for (auto _ : state) {
        s.window->window().refresh();
        s.frame();
        benchmark::DoNotOptimize(s.window->display_list().items.size());
    }
    state.counters["primitives"] = static_cast<double>(s.window->display_list().items.size());
}

}

BENCHMARK(MotionFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(GlideFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(StillFrame)->Unit(benchmark::kMicrosecond);
