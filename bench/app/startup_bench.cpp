// Start-up: from spawning a process to its window's first painted frame, on an empty data
// root. The program's launch (actions, key bindings, the menu bar, the interface's fonts
// and bindings, the data root and its lock, this computer's facts and services, the
// window) runs beside the bare GTK host opening the same window with the same view, each
// a fresh process of this program. Then the shipped window itself (the live state, the MCP
// server and the shell) to its sign-in screen's first frame, on a fresh data root and on
// one of 50 spaces, with the memory it holds then; and the same window left alone for 30 s
// with a caret blinking, with the processor time and frames of that while. Run under a
// display, with xdotool installed:
//   xvfb-run -a dbus-run-session -- build/default/bench/app/app_bench
#include "app/check_worker.h"
#include "app/live/live.h"
#include "app/start.h"

#include "gui/element.h"
#include "gui/gtk/host.h"
#include "gui/window.h"

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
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

long rss_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

double cpu_seconds() {
    rusage used{};
    ::getrusage(RUSAGE_SELF, &used);
    return double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}

// The shipped window over the child's data root. It says on its first painted frame when
// that was and how much memory the process holds; with `idle_seconds`, it then stays open
// that long untouched and says the processor time and the frames it drew in that while.
int child_shell(char* program, int idle_seconds) {
    char* argv[] = {program, nullptr};
    return zorv_mac::start::run(1, argv, [idle_seconds](zorv_mac::start::Opening& opening) -> zorv_core::Result<zorv_mac::start::RootView> {
        auto view = zorv_mac::start::shell_root(opening);
        if (!view)
            return view;
        auto frames = std::make_shared<std::atomic<long>>(0);
        view->render = [inner = std::move(view->render), frames, idle_seconds](gui::Window& window, gui::App& app) -> gui::Element {
            if (frames->fetch_add(1) == 0)
                window.defer([frames, idle_seconds](gui::Window&, gui::App& a) {
                    std::printf("%lld %ld\n", static_cast<long long>(monotonic_ns()), rss_kb());
                    std::fflush(stdout);
                    if (idle_seconds == 0) {
                        a.quit();
                        return;
                    }
                    auto* foreground = &a.foreground();
                    std::thread([foreground, app = &a, frames, idle_seconds] {
                        // The first seconds settle what the start left running.
                        std::this_thread::sleep_for(std::chrono::seconds(2));
                        foreground->post([frames, idle_seconds, foreground, app] {
                            auto const cpu = cpu_seconds();
                            auto const drawn = frames->load();
                            std::thread([foreground, app, frames, idle_seconds, cpu, drawn] {
                                std::this_thread::sleep_for(std::chrono::seconds(idle_seconds));
                                foreground->post([app, frames, cpu, drawn] {
                                    std::printf("%.3f %ld %ld\n", cpu_seconds() - cpu, frames->load() - drawn, rss_kb());
                                    std::fflush(stdout);
                                    app->quit();
                                });
                            }).detach();
                        });
                    }).detach();
                });
            return inner(window, app);
        };
        return view;
    });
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

// What a child said, one line a figure, and when it was spawned.
struct Said {
    std::int64_t began = 0;
    std::vector<std::string> lines;
};

// Spawns this program as the child of that kind over the data root (made fresh and removed
// after when `kept` is false) and reads what it says until it ends.
std::optional<Said> run_child(char const* kind, std::filesystem::path const& root, bool kept,
                              std::function<void()> const& on_first_line = {}) {
    if (!kept)
        std::filesystem::remove_all(root);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "ZORV_ROOT=", 10) != 0 && std::strncmp(*e, "ZORV_BENCH_CHILD=", 17) != 0 &&
            std::strncmp(*e, "ZORV_CLOUD=", 11) != 0)
            env_text.emplace_back(*e);
    }
    env_text.push_back("ZORV_ROOT=" + root.string());
    env_text.push_back(std::string("ZORV_BENCH_CHILD=") + kind);
    env_text.push_back("GTK_A11Y=none");
    // A loopback cloud address, as scripts/run gives: the sign-in screen then offers its
    // name field. Nothing answers there; the window does not reach the cloud before sign-in.
    env_text.push_back("ZORV_CLOUD=http://127.0.0.1:9");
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
    Said said;
    said.began = monotonic_ns();
    int const spawned = ::posix_spawn(&child, self, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        bool const first = text.find('\n') == std::string::npos;
        text.append(buffer, std::size_t(n));
        if (first && on_first_line && text.find('\n') != std::string::npos)
            on_first_line();
    }
    ::close(out[0]);
    int status = 0;
    if (spawned == 0)
        ::waitpid(child, &status, 0);
    if (!kept)
        std::filesystem::remove_all(root);
    if (spawned != 0)
        return std::nullopt;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            said.lines.push_back(line);
    if (said.lines.empty())
        return std::nullopt;
    return said;
}

std::filesystem::path scratch_root(std::string const& name) {
    return std::filesystem::temp_directory_path() / ("tallowin-startup-" + name + "-" + std::to_string(::getpid()));
}

bool displayed(benchmark::State& state) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        return true;
    state.SkipWithError("no display: run under xvfb-run");
    return false;
}

// Each iteration's time is the child's from its spawn to its first painted frame; the
// shipped window's children also say their memory then, kept as the counter rss_mb.
void run_startup(benchmark::State& state, char const* kind, std::filesystem::path const& root, bool kept) {
    if (!displayed(state))
        return;
    double rss = 0;
    for (auto _ : state) {
        auto said = run_child(kind, root, kept);
        if (!said) {
            state.SkipWithError("the child painted no frame");
            return;
        }
        long long at = 0;
        long kb = 0;
        std::sscanf(said->lines[0].c_str(), "%lld %ld", &at, &kb);
        state.SetIterationTime(double(at - said->began) / 1e9);
        rss = double(kb) / 1024;
    }
    if (rss > 0)
        state.counters["rss_mb"] = rss;
}

void BM_StartupToFirstFrame_BareGtkHost(benchmark::State& state) { run_startup(state, "bare", scratch_root("bare"), false); }
void BM_StartupToFirstFrame_Tallowin(benchmark::State& state) { run_startup(state, "tallowin", scratch_root("simple"), false); }
// The shipped window: a fresh data root opens on the sign-in screen.
void BM_StartupToSignIn_FreshRoot(benchmark::State& state) { run_startup(state, "shell", scratch_root("fresh"), false); }

// A data root of 50 spaces, made once by the live state as the window makes them.
std::filesystem::path const& root_of_50_spaces() {
    static std::filesystem::path made = [] {
        auto path = scratch_root("fifty");
        std::filesystem::remove_all(path);
        boost::asio::io_context pool;
        zorv_mac::live::Opening opening;
        opening.root = path;
        opening.program = "/nonexistent/tallowin";
        opening.pool = pool.get_executor();
        auto state = zorv_mac::live::Live::open(std::move(opening));
        if (state)
            for (int s = 1; s < 50; ++s)
                (void)(*state)->create_space("Space " + std::to_string(s), "", "blue");
        return path;
    }();
    return made;
}

void BM_StartupToSignIn_50Spaces(benchmark::State& state) { run_startup(state, "shell", root_of_50_spaces(), true); }

// The shipped window left alone for 30 s after its start, on the sign-in screen with its
// name field clicked so that its caret blinks: the processor time and the frames drawn in
// that while (a blink every 530 ms is about 57 frames).
void BM_IdleFor30s_CaretBlinking(benchmark::State& state) {
    if (!displayed(state))
        return;
    for (auto _ : state) {
        // The name field of the sign-in card, in the window's coordinates.
        auto click = [] {
            if (std::system("xdotool search --sync --onlyvisible --name '^tallowin$' sleep 1 mousemove --window %1 680 588 click 1 >/dev/null 2>&1") != 0)
                std::fprintf(stderr, "the name field could not be clicked (is xdotool installed?)\n");
        };
        auto said = run_child("shell-idle", scratch_root("idle"), false, click);
        if (!said || said->lines.size() < 2) {
            state.SkipWithError("the child said nothing after its idle time");
            return;
        }
        double cpu = 0;
        long frames = 0, kb = 0;
        std::sscanf(said->lines[1].c_str(), "%lf %ld %ld", &cpu, &frames, &kb);
        state.SetIterationTime(cpu);
        state.counters["cpu_ms"] = cpu * 1000;
        state.counters["frames"] = double(frames);
        state.counters["rss_mb"] = double(kb) / 1024;
    }
}

BENCHMARK(BM_StartupToFirstFrame_BareGtkHost)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToFirstFrame_Tallowin)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToSignIn_FreshRoot)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToSignIn_50Spaces)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleFor30s_CaretBlinking)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv) {
    // Started again as the type-check worker of a turn (turn_bench.cpp), it serves one check.
    zorv_mac::check_worker::serve_if_asked();
    if (char const* kind = std::getenv("ZORV_BENCH_CHILD")) {
        if (std::strcmp(kind, "tallowin") == 0)
            return child_tallowin(argv[0]);
        if (std::strcmp(kind, "shell") == 0)
            return child_shell(argv[0], 0);
        if (std::strcmp(kind, "shell-idle") == 0)
            return child_shell(argv[0], 30);
        return child_bare(argv[0]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
