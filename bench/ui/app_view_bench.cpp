// One changed row in a 1,000-row app: a batch setting one row's text arrives, the app
// view applies it to its mirror and the next frame is rendered, laid out and painted.
// The baseline draws the same kit elements from a plain list of texts, without the
// mirror, with the same one change per frame, in the same run: read AppViewOneRowChanged
// / KitSameElements as the ratio (time per frame).
#include "ui/app_view/app_view.h"
#include "ui/kit/containers.h"
#include "ui/kit/display.h"
#include "ui/kit/layout.h"
#include "ui/kit/text.h"
#include "ui/theme/themed.h"

#include "core/json.h"

#include "gui/headless/host.h"

#include <benchmark/benchmark.h>

namespace {

namespace kit = zorv_ui::kit;
namespace tree = zorv_core::tree;
namespace json = zorv_core::json;
using zorv_ui::app_view::AppView;

constexpr tree::NodeId rows = 1000;
constexpr gui::Size viewport{1024, 768};

// Node ids: the list 1; row i is box 10 + 4i holding text 11 + 4i (its text node 12 + 4i)
// and badge 13 + 4i.
tree::Batch first_batch() {
    tree::Batch batch;
    batch.push_back(tree::op::Create{1, tree::Kind::List, {}});
    batch.push_back(tree::op::Append{0, 1});
    for (tree::NodeId i = 0; i < rows; ++i) {
        auto const box = 10 + 4 * i;
        batch.push_back(tree::op::Create{box, tree::Kind::Box, json::Object{}.add("direction", "row").add("gap", 3)});
        batch.push_back(tree::op::Create{box + 1, tree::Kind::Text, {}});
        batch.push_back(tree::op::CreateText{box + 2, "Task " + std::to_string(i)});
        batch.push_back(tree::op::Append{box + 1, box + 2});
        batch.push_back(tree::op::Append{box, box + 1});
        batch.push_back(tree::op::Create{box + 3, tree::Kind::Badge, json::Object{}.add("label", "open")});
        batch.push_back(tree::op::Append{box, box + 3});
        batch.push_back(tree::op::Append{1, box});
    }
    return batch;
}

std::string changed_text(std::int64_t frame) { return "Task changed " + std::to_string(frame); }

void AppViewOneRowChanged(benchmark::State& state) {
    gui::headless::Host host;
    auto view = AppView::create(host.app(), std::make_shared<std::function<void(tree::UiEvent const&, gui::App&)> const>(
                                                [](tree::UiEvent const&, gui::App&) {}));
    auto w = host.open_view(viewport, view);
    view.update(host.app(), [&](AppView& v, auto& cx) { (void)v.apply(first_batch(), w->window(), cx); });
    w->window().draw();
    std::int64_t frame = 0;
    for (auto _ : state) {
        auto const row = static_cast<tree::NodeId>(frame % rows);
        tree::Batch batch{tree::op::SetText{12 + 4 * row, changed_text(frame++)}};
        view.update(host.app(), [&](AppView& v, auto& cx) { (void)v.apply(std::move(batch), w->window(), cx); });
        w->window().draw();
        benchmark::DoNotOptimize(w->display_list().items.size());
    }
    state.counters["primitives"] = static_cast<double>(w->display_list().items.size());
    state.counters["last_row_laid_out"] = w->bounds("node#" + std::to_string(10 + 4 * (rows - 1))).has_value();
    state.counters["nodes"] = static_cast<double>(view.read().mirror().size());
}

void KitSameElements(benchmark::State& state) {
    gui::headless::Host host;
    auto texts = std::make_shared<std::vector<std::string>>();
    for (tree::NodeId i = 0; i < rows; ++i)
        texts->push_back("Task " + std::to_string(i));
    auto w = host.open(viewport, [texts](gui::Window& window, gui::App& app) {
        auto theme = zorv_ui::theme::Theme::for_apps(window, app);
        return zorv_ui::theme::themed(app, theme, [&] {
            kit::List list;
            for (std::size_t i = 0; i < texts->size(); ++i) {
                kit::Stack row;
                row.element_id = "node#" + std::to_string(10 + 4 * i);
                row.layout.direction = kit::Direction::Row;
                row.layout.gap = 3;
                row.children.push_back(kit::Text::make((*texts)[i]).render(theme));
                kit::Badge badge;
                badge.text = "open";
                row.children.push_back(badge.render(theme));
                list.children.push_back(std::move(row).render(window, app));
            }
            // The area the app view draws its content in: full size, clipped.
            return gui::Element(gui::div().size_full().overflow_hidden().child(std::move(list).render(window, app)));
        });
    });
    w->window().draw();
    std::int64_t frame = 0;
    for (auto _ : state) {
        (*texts)[static_cast<std::size_t>(frame % rows)] = changed_text(frame);
        ++frame;
        w->window().refresh();
        w->window().draw();
        benchmark::DoNotOptimize(w->display_list().items.size());
    }
    state.counters["primitives"] = static_cast<double>(w->display_list().items.size());
    state.counters["last_row_laid_out"] = w->bounds("node#" + std::to_string(10 + 4 * (rows - 1))).has_value();
}

}

BENCHMARK(AppViewOneRowChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(KitSameElements)->Unit(benchmark::kMillisecond);
