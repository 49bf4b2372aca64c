// Start-up: from spawning a process to its window's first painted frame, on an empty data
// root. The program's launch (actions, key bindings, the menu bar, the interface's fonts
// and bindings, the data root and its lock, this computer's facts and services, the
// window) runs beside the bare GTK host opening the same window with the same view, each
// a fresh process of this program. Then the shipped window itself (the live state, the MCP
// server and the shell) to its sign-in screen's first frame, on a fresh data root and on
// one of 50 spaces, with the memory it holds then; and the same window left alone for 30 s
// with a caret blinking, with the processor time and frames of that while. And on a root
// signed in to the local cloud service (tallowin-devcloud, started here) by name, as the
// window signs in, whose session the keyring keeps: the window to its home space's home
// with 20 apps, on a root of that one space and on one of 50 spaces, with the memory then;
// and the same window after opening 10 of the apps from its sidebar. The shipped window's
// runs count the compile services that had loaded TypeScript by their first frame (only the
// checker's syntax trees need it, so none should have). Run under a display,
// with xdotool installed and, for the signed-in roots, an unlocked keyring of its own:
//   xvfb-run -a dbus-run-session -- sh -c 'export HOME=$(mktemp -d);
//     printf bench | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//     exec build/default/bench/app/app_bench'
// (one line).
#include "children.h"

#include "app/check_worker.h"
#include "app/live/live.h"
#include "app/live/pool_asio.h"
#include "app/secrets.h"
#include "app/services/secret_service.h"
#include "app/start.h"

#include "app/landed.h"
#include "runtime/compile/service.h"
#include "fixtures/running_context.h"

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
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace app_bench;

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
            // Told once the frame's pixels are drawn: after the frame, on the UI loop.
            window.defer([](gui::Window&, gui::App& a) {
                a.foreground().post([app = &a] {
                    std::printf("%lld\n", static_cast<long long>(monotonic_ns()));
                    std::fflush(stdout);
                    app->quit();
                });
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
                    std::printf("%lld %ld %zu\n", static_cast<long long>(monotonic_ns()), rss_kb(),
                                zorv_runtime::compile::CompileService::typescript_loads_in_process());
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

// The shipped window over a signed-in root whose home space holds 20 apps. It says when it
// first drew the home with all 20 cards and the memory then; with `opened`, it then opens
// that many apps one after another from the sidebar, each shown for half a second before
// the home comes back, and says the memory after them and the mean time from a click on
// an app to its screen's first frame. It gives up after a minute.
int child_signed_in(char* program, int opened) {
    char* argv[] = {program, nullptr};
    return zorv_mac::start::run(1, argv, [opened](zorv_mac::start::Opening& opening) -> zorv_core::Result<zorv_mac::start::RootView> {
        auto view = zorv_mac::start::shell_root(opening);
        if (!view)
            return view;
        struct Watch {
            bool home = false, polling = false;
            std::atomic<bool> done = false;
            int next = 0;           // the apps opened so far
            bool showing = false;   // an app's screen is up, the home to come back to
            std::int64_t clicked = 0, shown = 0;
            double first_frames_ms = 0;  // from each click on an app to its screen's first frame
        };
        auto watch = std::make_shared<Watch>();
        auto step = [watch, opened](gui::Window& window, gui::App& app) {
            if (watch->done)
                return;
            auto const now = monotonic_ns();
            if (!watch->home) {
                int cards = 0;
                for (auto const& [id, bounds] : window.element_bounds())
                    cards += id.rfind("home-app-", 0) == 0;
                if (cards < 20)
                    return;
                watch->home = true;
                // Told once the frame's pixels are drawn: after the frame, on the UI loop.
                app.foreground().post([watch, opened, app = &app] {
                    std::printf("%lld %ld %zu\n", static_cast<long long>(monotonic_ns()), rss_kb(),
                                zorv_runtime::compile::CompileService::typescript_loads_in_process());
                    std::fflush(stdout);
                    if (opened == 0) {
                        watch->done = true;
                        app->quit();
                    }
                });
                return;
            }
            bool const screen = window.bounds_of("app-screen").has_value();
            if (watch->clicked != 0) {
                // Waiting for the app just clicked.
                if (!screen)
                    return;
                watch->first_frames_ms += double(now - watch->clicked) / 1e6;
                watch->clicked = 0;
                watch->shown = now;
                watch->showing = true;
                return;
            }
            if (watch->showing) {
                // Each app is shown for half a second, then the home comes back.
                if (now - watch->shown < 500'000'000)
                    return;
                if (watch->next == opened) {
                    if (now - watch->shown < 2'000'000'000)
                        return;
                    watch->done = true;
                    std::printf("%ld %.1f\n", rss_kb(), watch->first_frames_ms / opened);
                    std::fflush(stdout);
                    app.quit();
                    return;
                }
                if (click(window, "open-space-home"))
                    watch->showing = false;
                return;
            }
            if (screen)
                return;  // the home is not back yet
            char id[32];
            std::snprintf(id, sizeof id, "app-app%02d", watch->next + 1);
            if (click(window, id)) {
                ++watch->next;
                watch->clicked = now;
            }
        };
        view->render = [inner = std::move(view->render), watch, step](gui::Window& window, gui::App& app) -> gui::Element {
            window.defer(step);
            if (!watch->polling) {
                // Between frames too: the next app is opened when the last has had its time.
                watch->polling = true;
                std::thread([foreground = &app.foreground(), window = &window, app = &app, watch, step] {
                    for (int tick = 0; tick < 600 && !watch->done; ++tick) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        foreground->post([window, app, step] { step(*window, *app); });
                    }
                    if (!watch->done)
                        foreground->post([window, app] {
                            // What the window showed instead, for the bench's reader.
                            int cards = 0;
                            for (auto const& [id, bounds] : window->element_bounds())
                                cards += id.rfind("home-app-", 0) == 0;
                            std::fprintf(stderr, "gave up: %d app cards on the home, %s\n", cards,
                                         window->bounds_of("app-screen") ? "an app's screen up" : "no app's screen");
                            if (std::getenv("ZORV_BENCH_SAY_IDS"))
                                for (auto const& [id, bounds] : window->element_bounds())
                                    std::fprintf(stderr, "  %s\n", id.c_str());
                            app->quit();
                        });
                }).detach();
            }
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
        long typescript = -1;
        std::sscanf(said->lines[0].c_str(), "%lld %ld %ld", &at, &kb, &typescript);
        state.SetIterationTime(double(at - said->began) / 1e9);
        rss = double(kb) / 1024;
        if (typescript >= 0)
            state.counters["typescript_loads_at_first_frame"] = double(typescript);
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
        opening.pool = zorv_mac::live::pool_of(pool.get_executor());
        auto state = zorv_mac::live::Live::open(std::move(opening));
        if (state)
            for (int s = 1; s < 50; ++s)
                (void)(*state)->create_space("Space " + std::to_string(s), "", "blue");
        return path;
    }();
    return made;
}

void BM_StartupToSignIn_50Spaces(benchmark::State& state) { run_startup(state, "shell", root_of_50_spaces(), true); }

// A data root signed in by name to the local cloud, made by the live state as the window
// makes it (the session kept in the keyring), whose home space holds 20 apps landed as a
// turn lands them, and `spaces` spaces in all. Empty when the cloud or the sign-in failed.
std::filesystem::path signed_in_root(std::string const& name, int spaces) {
    auto const path = scratch_root(name);
    std::filesystem::remove_all(path);
    auto const& cloud = local_cloud();
    if (cloud.address.empty()) {
        std::fprintf(stderr, "tallowin-devcloud did not start\n");
        return {};
    }
    ::setenv("ZORV_CLOUD", cloud.address.c_str(), 1);
    zorv_test::RunningContext pool;
    zorv_mac::live::Opening opening;
    opening.root = path;
    opening.program = std::filesystem::read_symlink("/proc/self/exe");
    opening.pool = zorv_mac::live::pool_of(pool.context.get_executor());
    opening.mac.cloud_secrets = zorv_mac::services::secret_service(std::string(zorv_mac::secrets::cloud_service));
    auto state = zorv_mac::live::Live::open(std::move(opening));
    if (!state) {
        std::fprintf(stderr, "the root did not open: %s\n", state.error().to_string().c_str());
        return {};
    }
    auto signed_in = (*state)->sign_in_by_name("Bench " + name).wait();
    if (!signed_in) {
        std::fprintf(stderr, "the sign-in failed: %s\n", zorv_mac::live::cloud::trouble(signed_in.error()).c_str());
        return {};
    }
    auto home = (*state)->host()->space("home");
    if (!home)
        return {};
    for (int a = 1; a <= 20; ++a) {
        char id[16], name_text[16];
        std::snprintf(id, sizeof id, "app%02d", a);
        std::snprintf(name_text, sizeof name_text, "App %02d", a);
        auto files = zorv_test::counter_app();
        files["app.json"] = std::string(R"({"id": ")") + id + R"(", "name": ")" + name_text + R"(", "icon": "list", "color": "green"})";
        if (auto trouble = zorv_test::land(*home, id, files); !trouble.empty()) {
            std::fprintf(stderr, "%s did not land: %s\n", id, trouble.c_str());
            return {};
        }
    }
    for (int s = 1; s < spaces; ++s)
        (void)(*state)->create_space("Space " + std::to_string(s), "", "blue");
    // A space made is the one the window opens next; the person goes back to the home.
    if (auto chosen = (*state)->choose_space("home"); !chosen) {
        std::fprintf(stderr, "the home was not chosen: %s\n", chosen.error().to_string().c_str());
        return {};
    }
    return path;
}

// Each iteration's time is the child's from its spawn to its first frame of the home with
// its 20 apps; rss_mb is the memory then, and with apps opened, the memory after them and
// the mean time from a click on an app to its screen's first frame.
void run_signed_in(benchmark::State& state, char const* kind, std::filesystem::path const& root) {
    if (!displayed(state))
        return;
    if (root.empty()) {
        state.SkipWithError("no signed-in root: see the messages above");
        return;
    }
    double rss = 0, after = 0, to_screen = 0;
    for (auto _ : state) {
        auto said = run_child(kind, root, true, {}, local_cloud().address);
        long long at = 0;
        long kb = 0;
        long typescript = -1;
        if (!said || std::sscanf(said->lines[0].c_str(), "%lld %ld %ld", &at, &kb, &typescript) < 2) {
            state.SkipWithError("the home with 20 apps never showed (is the keyring unlocked? see the top of the file)");
            return;
        }
        state.SetIterationTime(double(at - said->began) / 1e9);
        rss = double(kb) / 1024;
        if (typescript >= 0)
            state.counters["typescript_loads_at_home"] = double(typescript);
        long after_kb = 0;
        double first_frame = 0;
        if (said->lines.size() > 1 && std::sscanf(said->lines[1].c_str(), "%ld %lf", &after_kb, &first_frame) == 2) {
            after = double(after_kb) / 1024;
            to_screen = first_frame;
        }
    }
    state.counters["rss_mb"] = rss;
    if (after > 0) {
        state.counters["rss_after_10_apps_mb"] = after;
        state.counters["click_to_app_screen_ms"] = to_screen;
    }
}

void BM_StartupToHomeOf20Apps_SignedIn(benchmark::State& state) {
    static auto const root = signed_in_root("home", 1);
    run_signed_in(state, "signed-in", root);
}
void BM_StartupToHomeOf20Apps_SignedIn50Spaces(benchmark::State& state) {
    static auto const root = signed_in_root("home50", 50);
    run_signed_in(state, "signed-in", root);
}
void BM_Open10Apps_SignedIn(benchmark::State& state) {
    static auto const root = signed_in_root("apps", 1);
    run_signed_in(state, "signed-in-apps", root);
}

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
        auto said = run_child("shell-idle", scratch_root("idle"), false, [&, clicked = false](std::string const&) mutable {
            if (!std::exchange(clicked, true))
                click();
        });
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
BENCHMARK(BM_StartupToHomeOf20Apps_SignedIn)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToHomeOf20Apps_SignedIn50Spaces)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open10Apps_SignedIn)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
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
        if (std::strcmp(kind, "signed-in") == 0)
            return child_signed_in(argv[0], 0);
        if (std::strcmp(kind, "signed-in-apps") == 0)
            return child_signed_in(argv[0], 10);
        if (std::strcmp(kind, "turns") == 0)
            return app_bench::child_turns(argv[0]);
        return child_bare(argv[0]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
