// Scrolling an app's long table at 1440×900: a Page holding a Table node of four columns
// (rows pressable), scrolled by one wheel step before each frame, 16 steps down and 16 back
// up, so every frame shows new rows. Each frame is rendered, laid out, prepainted and
// painted into a display list.
// - AppTableScroll/100 is the baseline for AppTableScroll/100000: read their ratio (time
//   per frame); the per-frame cost should not grow with the rows out of view.
// - AppTableCairoReplay replays the 100,000-row run's display lists on Cairo alone: what drawing
//   those frames costs without the framework.
// - AppListScroll/N is the same for a List of N texts on the Page, by wheel steps of half
//   the size (its rows are half as tall): 100 is the baseline.
// - AppBoxListScroll/N is the same for a List of N boxes, each a row of a text, a badge and
//   a pressable button: 100 is the baseline.
// - AppPressListScroll/N is the same for a List of N pressable boxes, each a row of a text
//   and a badge, and AppPressColumnScroll/N for a Box column of N pressable boxes of four
//   texts: 100 is the baseline. A row under the pointer changes with each step, so each step
//   draws two frames (the second with the new row's hover look).
// - AppColumnScroll/N is the same for a Box column of N boxes, each a row of four texts (an
//   app drawing its table with boxes): 100 is the baseline. Its counter "frames" is the
//   frames drawn per wheel step.
// The counters give the primitives of the last frame and the rows built in it.
//
// Memory, each run alone in the process (--benchmark_filter) so freed memory of another run
// does not hide it:
// - AppTableMemory/N opens the table of N rows and scrolls it through the 32 wheel steps;
//   live_mb is what the allocations in use then take beyond those before, rss_mb the
//   growth of resident memory, and batch_mb the part of live_mb that is the rows as the
//   app sends them (the batch's props, which the view's tree then keeps): live_mb -
//   batch_mb is what the view holds.
// - KitListMemory/N is the baseline: a uniform list of N rows of four texts, made from
//   their index, in the same window, scrolled the same way.
#include "ui/app_view/app_view.h"

#include "core/json.h"

#include "gui/headless/host.h"
#include "gui/headless/raster.h"
#include "gui/uniform_list.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <mimalloc.h>

#include <fstream>
#include <string>

namespace {

namespace tree = zorv_core::tree;
namespace json = zorv_core::json;
using zorv_ui::app_view::AppView;

constexpr gui::Size viewport{1440, 900};
constexpr int steps = 16;

tree::Batch table_batch(std::size_t rows) {
    json::Array columns{json::Object{}.add("key", "order").add("label", "Order"),
                        json::Object{}.add("key", "customer").add("label", "Customer"),
                        json::Object{}.add("key", "total").add("label", "Total").add("width", 160),
                        json::Object{}.add("key", "state").add("label", "State").add("width", 120)};
    json::Array data;
    data.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i)
        data.push_back(json::Object{}
                           .add("order", "Order " + std::to_string(i))
                           .add("customer", "Customer " + std::to_string(i % 97))
                           .add("total", static_cast<double>(i) * 12.5)
                           .add("state", i % 3 ? "Paid" : "Open"));
    tree::Batch batch;
    batch.push_back(tree::op::Create{1, tree::Kind::Page, json::Object{}.add("title", "Orders")});
    batch.push_back(tree::op::Append{0, 1});
    batch.push_back(tree::op::Create{2, tree::Kind::Table,
                                     json::Object{}.add("columns", std::move(columns)).add("rows", std::move(data)).add("onRowPress", true)});
    batch.push_back(tree::op::Append{1, 2});
    return batch;
}

// A page "Tasks" holding an empty List, node 2, which the list batches fill.
tree::Batch tasks_list() {
    tree::Batch batch;
    batch.push_back(tree::op::Create{1, tree::Kind::Page, json::Object{}.add("title", "Tasks")});
    batch.push_back(tree::op::Append{0, 1});
    batch.push_back(tree::op::Create{2, tree::Kind::List, {}});
    batch.push_back(tree::op::Append{1, 2});
    return batch;
}

tree::Batch list_batch(std::size_t rows) {
    auto batch = tasks_list();
    for (tree::NodeId i = 0; i < rows; ++i) {
        auto const text = 10 + 2 * i;
        batch.push_back(tree::op::Create{text, tree::Kind::Text, {}});
        batch.push_back(tree::op::CreateText{text + 1, "Task " + std::to_string(i) + " of the long list"});
        batch.push_back(tree::op::Append{text, text + 1});
        batch.push_back(tree::op::Append{2, text});
    }
    return batch;
}

tree::Batch box_list_batch(std::size_t rows) {
    auto batch = tasks_list();
    for (tree::NodeId i = 0; i < rows; ++i) {
        auto const box = 10 + 8 * i;
        batch.push_back(tree::op::Create{box, tree::Kind::Box, json::Object{}.add("direction", "row").add("gap", 2)});
        batch.push_back(tree::op::Create{box + 1, tree::Kind::Text, {}});
        batch.push_back(tree::op::CreateText{box + 2, "Task " + std::to_string(i) + " of the long list"});
        batch.push_back(tree::op::Append{box + 1, box + 2});
        batch.push_back(tree::op::Create{box + 3, tree::Kind::Badge, json::Object{}.add("label", i % 3 ? "done" : "open")});
        batch.push_back(tree::op::Create{box + 4, tree::Kind::Button, json::Object{}.add("label", "Open").add("onPress", true)});
        for (auto child : {box + 1, box + 3, box + 4})
            batch.push_back(tree::op::Append{box, child});
        batch.push_back(tree::op::Append{2, box});
    }
    return batch;
}

tree::Batch press_list_batch(std::size_t rows) {
    auto batch = tasks_list();
    for (tree::NodeId i = 0; i < rows; ++i) {
        auto const box = 10 + 4 * i;
        batch.push_back(tree::op::Create{box, tree::Kind::Box,
                                         json::Object{}.add("direction", "row").add("gap", 2).add("onPress", true)});
        batch.push_back(tree::op::Create{box + 1, tree::Kind::Text, {}});
        batch.push_back(tree::op::CreateText{box + 2, "Task " + std::to_string(i) + " of the long list"});
        batch.push_back(tree::op::Append{box + 1, box + 2});
        batch.push_back(tree::op::Create{box + 3, tree::Kind::Badge, json::Object{}.add("label", i % 3 ? "done" : "open")});
        for (auto child : {box + 1, box + 3})
            batch.push_back(tree::op::Append{box, child});
        batch.push_back(tree::op::Append{2, box});
    }
    return batch;
}

tree::Batch column_batch(std::size_t rows, bool pressable = false) {
    tree::Batch batch;
    batch.push_back(tree::op::Create{1, tree::Kind::Page, json::Object{}.add("title", "Orders")});
    batch.push_back(tree::op::Append{0, 1});
    batch.push_back(tree::op::Create{2, tree::Kind::Box, json::Object{}.add("gap", 1)});
    batch.push_back(tree::op::Append{1, 2});
    for (tree::NodeId i = 0; i < rows; ++i) {
        auto const box = 10 + 10 * i;
        auto row = json::Object{}.add("direction", "row").add("gap", 4);
        if (pressable)
            row.add("onPress", true);
        batch.push_back(tree::op::Create{box, tree::Kind::Box, std::move(row)});
        std::string const cells[] = {"Order " + std::to_string(i), "Customer " + std::to_string(i % 97),
                                     std::to_string(static_cast<double>(i) * 12.5), i % 3 ? "Paid" : "Open"};
        for (tree::NodeId c = 0; c < 4; ++c) {
            auto const text = box + 1 + 2 * c;
            batch.push_back(tree::op::Create{text, tree::Kind::Text, json::Object{}.add("grow", true)});
            batch.push_back(tree::op::CreateText{text + 1, cells[c]});
            batch.push_back(tree::op::Append{text, text + 1});
            batch.push_back(tree::op::Append{box, text});
        }
        batch.push_back(tree::op::Append{2, box});
    }
    return batch;
}

// See bench/gui/list_bench.cpp: fixed thresholds keep the 5 MB surfaces on the heap.
void steady_allocation() {
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

struct Opened {
    gui::headless::Host host;
    gui::Entity<AppView> view;
    std::unique_ptr<gui::headless::TestWindow> window;

    explicit Opened(tree::Batch batch)
        : view(AppView::create(host.app(), std::make_shared<std::function<void(tree::UiEvent const&, gui::App&)> const>(
                                               [](tree::UiEvent const&, gui::App&) {}))),
          window(host.open_view(viewport, view)) {
        view.update(host.app(), [&](AppView& v, auto& cx) { (void)v.apply(std::move(batch), window->window(), cx); });
        window->window().draw();
        window->run_until_idle();
    }

    // One wheel step of `by` px: 16 of them stay inside 100 rows of the table (40 px) or
    // of the list (20 px) when `by` is 120 and 60.
    void frame(int n, float by = 120) {
        float step = n % (2 * steps) < steps ? -by : by;
        window->window().dispatch_scroll({{720, 500}, {false, {0, step}}, {}, gui::TouchPhase::Other});
        window->run_until_idle();
    }

    double rows_built() const {
        double built = 0;
        for (auto const& [id, b] : window->window().element_bounds())
            if (id.rfind("row#", 0) == 0)
                ++built;
        return built;
    }
};

void AppTableScroll(benchmark::State& state) {
    steady_allocation();
    Opened opened(table_batch(static_cast<std::size_t>(state.range(0))));
    int n = 0;
    for (auto _ : state) {
        opened.frame(n++);
        benchmark::DoNotOptimize(opened.window->display_list().items.size());
    }
    state.counters["primitives"] = static_cast<double>(opened.window->display_list().items.size());
    state.counters["rows_built"] = opened.rows_built();
}

void AppListScroll(benchmark::State& state) {
    steady_allocation();
    Opened opened(list_batch(static_cast<std::size_t>(state.range(0))));
    int n = 0;
    for (auto _ : state) {
        opened.frame(n++, 60);
        benchmark::DoNotOptimize(opened.window->display_list().items.size());
    }
    state.counters["primitives"] = static_cast<double>(opened.window->display_list().items.size());
}

void AppBoxListScroll(benchmark::State& state) {
    steady_allocation();
    Opened opened(box_list_batch(static_cast<std::size_t>(state.range(0))));
    int n = 0;
    for (auto _ : state) {
        opened.frame(n++, 60);
        benchmark::DoNotOptimize(opened.window->display_list().items.size());
    }
    state.counters["primitives"] = static_cast<double>(opened.window->display_list().items.size());
}

// A run of wheel steps over the rows of `batch`, counting the frames each step draws.
void scroll_counting_frames(benchmark::State& state, tree::Batch batch) {
    steady_allocation();
    Opened opened(std::move(batch));
    int n = 0;
    auto const frames = opened.window->window().frame_count();
    for (auto _ : state) {
        opened.frame(n++, 60);
        benchmark::DoNotOptimize(opened.window->display_list().items.size());
    }
    state.counters["primitives"] = static_cast<double>(opened.window->display_list().items.size());
    state.counters["frames"] = static_cast<double>(opened.window->window().frame_count() - frames) / static_cast<double>(n);
}

void AppPressListScroll(benchmark::State& state) {
    scroll_counting_frames(state, press_list_batch(static_cast<std::size_t>(state.range(0))));
}

void AppColumnScroll(benchmark::State& state) {
    scroll_counting_frames(state, column_batch(static_cast<std::size_t>(state.range(0))));
}

void AppPressColumnScroll(benchmark::State& state) {
    scroll_counting_frames(state, column_batch(static_cast<std::size_t>(state.range(0)), true));
}

void AppTableCairoReplay(benchmark::State& state) {
    steady_allocation();
    Opened opened(table_batch(100'000));
    std::vector<gui::DisplayList> lists;
    for (int f = 0; f < 2 * steps; ++f) {
        opened.frame(f);
        lists.push_back(opened.window->display_list());
    }
    std::size_t n = 0;
    for (auto _ : state) {
        auto raster = gui::headless::rasterize(lists[n++ % lists.size()], viewport);
        benchmark::DoNotOptimize(raster.pixels.data());
    }
}

// What this thread's allocations in use take, in MB: the blocks mimalloc (which stands in
// for malloc here, as in the program) has handed out and not been given back.
double live_mb() {
    std::size_t bytes = 0;
    mi_heap_visit_blocks(
        mi_heap_get_default(), false,
        [](mi_heap_t const*, mi_heap_area_t const* area, void*, std::size_t, void* arg) {
            *static_cast<std::size_t*>(arg) += area->used * area->block_size;
            return true;
        },
        &bytes);
    return static_cast<double>(bytes) / (1 << 20);
}

// The process's resident memory, in MB.
double rss_mb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

void AppTableMemory(benchmark::State& state) {
    steady_allocation();
    for (auto _ : state) {
        auto const start = rss_mb();
        auto const live = live_mb();
        auto batch = table_batch(static_cast<std::size_t>(state.range(0)));
        state.counters["batch_mb"] = live_mb() - live;
        Opened opened(std::move(batch));
        for (int n = 0; n < 2 * steps; ++n)
            opened.frame(n);
        state.counters["live_mb"] = live_mb() - live;
        state.counters["rss_mb"] = rss_mb() - start;
        state.counters["rows_built"] = opened.rows_built();
    }
}

gui::Element list_row(std::size_t i) {
    auto row = gui::div().id("row", static_cast<std::int64_t>(i)).flex_row().items_center().gap(16).px_(16).h(40);
    for (auto const& cell : {"Order " + std::to_string(i), "Customer " + std::to_string(i % 97),
                             std::to_string(static_cast<double>(i) * 12.5), std::string(i % 3 ? "Paid" : "Open")})
        row.child(gui::div().flex_1().min_w(gui::px(0)).child(gui::text(cell)));
    return gui::Element(std::move(row));
}

void KitListMemory(benchmark::State& state) {
    steady_allocation();
    auto const count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        auto const start = rss_mb();
        auto const live = live_mb();
        gui::headless::Host host;
        gui::ScrollHandle scroll;
        auto window = host.open(viewport, [scroll, count](gui::Window& w, gui::App&) {
            return gui::Element(gui::div().size_full().child(uniform_list(w, {count, 40}, scroll, list_row).size_full()));
        });
        window->window().draw();
        window->run_until_idle();
        for (int n = 0; n < 2 * steps; ++n) {
            window->window().dispatch_scroll({{720, 500}, {false, {0, n < steps ? -120.f : 120.f}}, {}, gui::TouchPhase::Other});
            window->run_until_idle();
        }
        state.counters["live_mb"] = live_mb() - live;
        state.counters["rss_mb"] = rss_mb() - start;
    }
}

BENCHMARK(AppTableMemory)->Arg(100)->Arg(10'000)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(KitListMemory)->Arg(100)->Arg(10'000)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(AppTableScroll)->Arg(100)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(AppListScroll)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(AppBoxListScroll)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(AppPressListScroll)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(AppColumnScroll)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(AppPressColumnScroll)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(AppTableCairoReplay)->Unit(benchmark::kMillisecond);

}
