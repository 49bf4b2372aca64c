// Start-up: from spawning a process to its window's first painted frame, on an empty data
// root. The program's launch (actions, key bindings, the menu bar, the interface's fonts
// and bindings, the data root and its lock, this computer's facts and services, the
// window) runs beside the bare GTK host opening the same window with the same view, each
// a fresh process of this program. Run under a display:
//   xvfb-run -a dbus-run-session -- build/default/bench/app/app_bench
#include "app/start.h"

#include "gui/element.h"
#include "gui/gtk/host.h"
#include "gui/window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::int64_t monotonic_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A small view of a name and a line on a plain background, the same in both runs.
gui::Element simple_view() {
    return gui::div().id("bench").flex().flex_col().items_center().justify(gui::Justify::Center).gap(12).size_full()
        .bg(gui::rgb(0xf5f5f4)).text_color(gui::rgb(0x1c1c1e))
        .child(gui::div().text_size(32).font_weight(600).child(gui::text("tallowin")))
        .child(gui::div().text_size(15).child(gui::text("The window works.")));
}

// The view, which says on its first painted frame when that was and quits.
gui::RootRender reporting_root() {
    auto reported = std::make_shared<bool>(false);
    return [reported](gui::Window& window, gui::App&) -> gui::Element {
        if (!*reported) {
            *reported = true;
            window.defer([](gui::Window&, gui::App& a) {
                std::printf("%lld\n", static_cast<long long>(monotonic_ns()));
                std::fflush(stdout);
                a.quit();
            });
        }
        return simple_view();
    };
}

int child_tallowin(char* program) {
    char* argv[] = {program, nullptr};
    return zorv_mac::start::run(1, argv, [](zorv_mac::start::Opening&) -> zorv_core::Result<zorv_mac::start::RootView> {
        return zorv_mac::start::RootView{reporting_root(), {}};
    });
}

int child_bare(char* program) {
    gui::gtk::LaunchOptions options;
    options.application_id = "app.tallowin.StartupBench";
    options.launch = [](gui::gtk::Host& host) -> zorv_core::Result<void> {
        auto window = host.open_window({.title = "tallowin", .size = {1440, 900}, .min_size = {1100, 720}}, reporting_root());
        if (!window)
            return zorv_core::make_unexpected(window.error());
        return {};
    };
    char* argv[] = {program, nullptr};
    auto status = gui::gtk::run(std::move(options), 1, argv);
    return status ? *status : 1;
}

// Spawns this program as the child of that kind; the time to its first frame, in seconds.
std::optional<double> first_frame(char const* kind) {
    auto const root = std::filesystem::temp_directory_path() / ("tallowin-startup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "ZORV_ROOT=", 10) != 0 && std::strncmp(*e, "ZORV_BENCH_CHILD=", 17) != 0)
            env_text.emplace_back(*e);
    }
    env_text.push_back("ZORV_ROOT=" + root.string());
    env_text.push_back(std::string("ZORV_BENCH_CHILD=") + kind);
    env_text.push_back("GTK_A11Y=none");
    std::vector<char*> env;
    for (auto& e : env_text)
        env.push_back(e.data());
    env.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t child = -1;
    auto const began = monotonic_ns();
    int const spawned = ::posix_spawn(&child, self, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string said;
    char buffer[64];
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, std::size_t(n));
    ::close(out[0]);
    int status = 0;
    if (spawned == 0)
        ::waitpid(child, &status, 0);
    std::filesystem::remove_all(root);
    if (spawned != 0 || said.empty())
        return std::nullopt;
    return double(std::stoll(said) - began) / 1e9;
}

void run_startup(benchmark::State& state, char const* kind) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    for (auto _ : state) {
        auto const seconds = first_frame(kind);
        if (!seconds) {
            state.SkipWithError("the child painted no frame");
            return;
        }
        state.SetIterationTime(*seconds);
    }
}

void BM_StartupToFirstFrame_BareGtkHost(benchmark::State& state) { run_startup(state, "bare"); }
void BM_StartupToFirstFrame_Tallowin(benchmark::State& state) { run_startup(state, "tallowin"); }

BENCHMARK(BM_StartupToFirstFrame_BareGtkHost)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToFirstFrame_Tallowin)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv) {
    if (char const* kind = std::getenv("ZORV_BENCH_CHILD")) {
        if (std::strcmp(kind, "tallowin") == 0)
            return child_tallowin(argv[0]);
        return child_bare(argv[0]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
