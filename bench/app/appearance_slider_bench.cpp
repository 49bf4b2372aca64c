// Dragging the Appearance page's text-size slider over 120 pointer moves at 1280×1500: each
// move reports a value, the change is applied to the theme of all spaces and kept (the
// settings file written with a temp file, fsync and rename, as the live state keeps it),
// and the page is drawn again and replayed on Cairo. The baseline in the same run,
// CairoReplay, replays the same 120 display lists on Cairo alone; read
// SliderMoves / CairoReplay as the cost of the page and the keeping on top of painting.
// SliderMovesNotKept leaves the file out: the page's own share.
#include "app/preferences.h"
#include "app/screens/settings/settings.h"

#include "core/theme/presets.h"
#include "gui/headless/host.h"
#include "ui/theme/themed.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace zorv_mac;
namespace fs = std::filesystem;

constexpr int moves = 120;

// The window's side of the page: the edited theme is the theme of all spaces.
struct Keeping final : settings::NoCalls {
    live::workspace::Workspace* workspace = nullptr;
    preferences::Preferences preferences;
    fs::path root;
    bool keep = true;
    std::size_t kept = 0;

    void adjust_theme(std::function<void(zorv_core::theme::Adjustments&)> const& change) override {
        auto choice = workspace->all_spaces.choice;
        auto adjustments = zorv_core::theme::ThemeChoice::adjustments(choice);
        change(adjustments);
        zorv_core::theme::ThemeChoice::adjust(choice, adjustments);
        if (keep) {
            preferences.theme.choice = choice;
            if (!preferences.save(root))
                std::abort();
        }
        workspace->all_spaces.choice = choice;
        ++kept;
    }
    void measured_width(float width) override { editor->measured_width = width; }
    settings::ThemeEditor* editor = nullptr;
};

struct Page {
    gui::headless::Host host;
    live::SettingsModel model;
    live::workspace::Workspace workspace;
    updating::Updating updating = updating::Idle{};
    settings::ThemeEditor editor;
    std::shared_ptr<Keeping> calls = std::make_shared<Keeping>();
    std::unique_ptr<gui::headless::TestWindow> window;
    gui::Bounds slider;

    explicit Page(bool keep) {
        calls->root = fs::temp_directory_path() / ("appearance-bench-" + std::to_string(::getpid()));
        fs::create_directories(calls->root);
        calls->keep = keep;
        calls->workspace = &workspace;
        calls->editor = &editor;
        for (auto& spec : zorv_core::theme::built_in())
            workspace.all_spaces.offered.push_back({spec, std::nullopt});
        window = host.open({1280, 1500}, [this](gui::Window& w, gui::App& app) {
            settings::View view{model, workspace, updating, editor, nullptr, {}, {}, {}, {}, false, {}};
            return zorv_ui::theme::themed(app, zorv_ui::theme::Theme::built_in_light(), [&] {
                return gui::Element(settings::render(view, nav::SettingsPage::Appearance, calls, w, app));
            });
        });
        window->run_until_idle();
        window->window().refresh();
        window->run_until_idle();
        slider = *window->bounds("text-size");
    }
    ~Page() { fs::remove_all(calls->root); }

    // Press on the slider, then the moves of a drag across it and back.
    template<class Each>
    void drag(Each each) {
        float const y = slider.origin.y + slider.size.height / 2;
        window->press({slider.origin.x + 1, y});
        for (int m = 0; m < moves; ++m) {
            float const t = static_cast<float>(m % 60) / 59.0f;
            float const x = slider.origin.x + slider.size.width * (m < 60 ? t : 1 - t);
            window->move_to({x, y + 3}, gui::MouseButton::Left);
            window->run_until_idle();
            each();
        }
        window->release({slider.origin.x, y});
    }
};

void SliderMoves(benchmark::State& state) {
    Page page(state.range(0) == 1);
    for (auto _ : state)
        page.drag([&] {
            auto raster = gui::headless::rasterize(page.window->display_list(), {1280, 1500});
            benchmark::DoNotOptimize(raster.pixels.data());
        });
    state.counters["kept"] = static_cast<double>(page.calls->kept);
}

void CairoReplay(benchmark::State& state) {
    Page page(false);
    std::vector<gui::DisplayList> lists;
    page.drag([&] { lists.push_back(page.window->display_list()); });
    for (auto _ : state)
        for (auto const& list : lists) {
            auto raster = gui::headless::rasterize(list, {1280, 1500});
            benchmark::DoNotOptimize(raster.pixels.data());
        }
}

BENCHMARK(SliderMoves)->Arg(1)->Arg(0)->ArgNames({"kept"})->Unit(benchmark::kMillisecond);
BENCHMARK(CairoReplay)->Unit(benchmark::kMillisecond);

}
