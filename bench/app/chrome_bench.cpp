// The window's chrome at 1280×800 on the headless host (its monospace shaper):
// - ChromeSidebarFrame: one frame of the sidebar layout with 30 spaces on the rail and 200
//   apps in the open space's list (rendered, laid out, prepainted, painted into a display list).
// - ChromePaletteFrame: the same window with the centred palette open on 500 entries.
// - ChromePaletteKeystroke: one typed character: the entries filtered again for the new text
//   and the frame drawn.
// - ChromeCairoReplay/0 and /1 rasterize the sidebar's and the palette's display lists on Cairo
//   alone: what drawing those frames costs without the framework. Read each frame beside its
//   replay in the same run.
// - ShellSidebarFrame and ShellSidebarCairoReplay: the same at the shipped 1440×900 with 20
//   spaces and 30 apps in the open one.
#include "app/shell/palette_view.h"
#include "app/shell/view.h"

#include "gui/headless/host.h"
#include "gui/headless/raster.h"

#include <benchmark/benchmark.h>

namespace {

namespace shell = zorv_mac::shell;
namespace live = zorv_mac::live;

constexpr gui::Size viewport{1280, 800};

struct Quiet final : shell::Outside {
    void ask(shell::Ask) override {}
};

live::workspace::Space space(int i, int apps) {
    live::workspace::Space s;
    s.id = "space-" + std::to_string(i);
    s.name = "Space number " + std::to_string(i);
    s.letter = std::string(1, static_cast<char>('A' + i % 26));
    s.color = i % 2 ? "blue" : "violet";
    for (int a = 0; a < apps; ++a) {
        live::workspace::AppEntry app;
        app.manifest.id = "app-" + std::to_string(a);
        app.manifest.name = "App with a name " + std::to_string(a);
        app.manifest.icon = a % 3 ? "list" : "check";
        app.manifest.color = a % 2 ? "teal" : "orange";
        s.apps.push_back(std::move(app));
    }
    return s;
}

struct Drawn {
    gui::headless::Host host;
    Quiet quiet;
    std::unique_ptr<shell::Shell> shell;
    std::unique_ptr<gui::headless::TestWindow> window;
    gui::Size size;
    Drawn(int apps, bool palette, int spaces = 30, gui::Size at = viewport) : size(at) {
        shell::Start start;
        for (int i = 0; i < spaces; ++i)
            start.data.workspace.spaces.push_back(space(i, i == 0 ? apps : 3));
        start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
        start.space = "space-0";
        shell = std::make_unique<shell::Shell>(std::move(start), quiet);
        if (palette) {
            shell->fold = shell::Fold::at_rest(true);  // the centred palette
            shell->overlay = shell::overlay::Palette{0};
        }
        window = host.open(size, [this](gui::Window& w, gui::App& app) { return shell::render(*shell, w, app); });
        window->run_until_idle();
    }
    void frame() {
        window->window().refresh();
        window->run_until_idle();
    }
};

void ChromeSidebarFrame(benchmark::State& state) {
    Drawn drawn(200, false);
    for (auto _ : state) {
        drawn.frame();
        benchmark::DoNotOptimize(drawn.window->display_list().items.size());
    }
    state.counters["primitives"] = static_cast<double>(drawn.window->display_list().items.size());
}

void ChromePaletteFrame(benchmark::State& state) {
    Drawn drawn(470, true);
    for (auto _ : state) {
        drawn.frame();
        benchmark::DoNotOptimize(drawn.window->display_list().items.size());
    }
    state.counters["entries"] = static_cast<double>(shell::palette::entries_of(*drawn.shell).size());
}

void ChromePaletteKeystroke(benchmark::State& state) {
    Drawn drawn(470, true);
    int n = 0;
    for (auto _ : state) {
        drawn.shell->fields[shell::FieldId::Ask] = n++ % 2 ? "app" : "ap";
        drawn.frame();
        benchmark::DoNotOptimize(drawn.window->display_list().items.size());
    }
}

void ChromeCairoReplay(benchmark::State& state) {
    Drawn drawn(state.range(0) ? 470 : 200, state.range(0) != 0);
    auto list = drawn.window->display_list();
    for (auto _ : state) {
        auto raster = gui::headless::rasterize(list, viewport);
        benchmark::DoNotOptimize(raster.pixels.data());
    }
}

// The shipped window's size with a smaller workspace: 20 spaces, 30 apps in the open one.
constexpr gui::Size shipped{1440, 900};

void ShellSidebarFrame(benchmark::State& state) {
    Drawn drawn(30, false, 20, shipped);
    for (auto _ : state) {
        drawn.frame();
        benchmark::DoNotOptimize(drawn.window->display_list().items.size());
    }
    state.counters["primitives"] = static_cast<double>(drawn.window->display_list().items.size());
}

void ShellSidebarCairoReplay(benchmark::State& state) {
    Drawn drawn(30, false, 20, shipped);
    auto list = drawn.window->display_list();
    for (auto _ : state) {
        auto raster = gui::headless::rasterize(list, shipped);
        benchmark::DoNotOptimize(raster.pixels.data());
    }
}

BENCHMARK(ChromeSidebarFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(ChromePaletteFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(ChromePaletteKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(ChromeCairoReplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ShellSidebarFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(ShellSidebarCairoReplay)->Unit(benchmark::kMillisecond);

}
