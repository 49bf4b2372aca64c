// A turn of Chat in the shipped window, from the agent's last word to the app's card drawn
// on the screen: the first turn after the window's start and a later one. The window runs
// in a child over a fresh data root signed in by name to the local cloud service, with the
// tests' scripted agent under the real agent's name on the search path (timed_agent.py,
// which stamps each line the agent writes); the wish and the change are typed with
// xdotool, as a person types them. Where the time goes, beside each turn's whole: from the
// agent's result to the check's start (the loop hearing the end of the turn), the app
// rules, the type check, the landing (the host's records of its steps) and from the
// landing to the first frame that draws the card. host_ms, the host's steps alone, is the
// least the window could take (the baseline). Run under a display, as startup_bench.cpp
// says (xvfb-run, dbus-run-session, an unlocked keyring, xdotool), with
// ZORV_BENCH_SAY_LINES=1 to see on standard error each line the window's child tells:
//   build/default/bench/app/app_bench --benchmark_filter=TurnsToCard
#include "children.h"

#include "app/start.h"
#include "core/json.h"
#include "core/log.h"
#include "gui/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace app_bench {

namespace {

// What the child tells, one line each: "ready <what>" once the field for the next words
// has focus; "card <n> <time>" once the n-th card is drawn; "step <time> <name> <ms>" for
// each of the host's records of a turn's step (time: when it ended).
struct Watch {
    std::set<std::string> told;  // the readies said
    std::set<std::string> cards;
    bool done = false;
    bool timing = false;  // the give-up timer runs
};

void tell(char const* format, auto... values) {
    std::printf(format, values...);
    std::fflush(stdout);
}

void look(Watch& watch, gui::Window& window, gui::App& app) {
    if (watch.done)
        return;
    // Clicked on the UI loop after the frame: a click within it would draw the next one.
    auto ready = [&](std::string const& what, std::string const& field) {
        if (!watch.told.insert(what).second)
            return;
        app.foreground().post([w = &window, what, field] {
            if (click(*w, field))
                tell("ready %s\n", what.c_str());
        });
    };
    if (window.bounds_of("sign-in-name"))
        ready("sign-in", "sign-in-name");
    // The wish once the agent is found: the welcome shows its picker then.
    if (window.bounds_of("welcome-agent"))
        ready("wish", "welcome-composer");
    std::size_t before = watch.cards.size();
    for (auto const& [id, bounds] : window.element_bounds())
        if (id.starts_with("open-card-"))
            watch.cards.insert(id);
    if (watch.cards.size() > before) {
        auto const n = watch.cards.size();
        // Told once the frame's pixels are drawn: after the frame, on the UI loop.
        app.foreground().post([n] { tell("card %zu %lld\n", n, static_cast<long long>(monotonic_ns())); });
    }
    if (watch.cards.size() == 1 && window.bounds_of("composer-field"))
        ready("change", "composer-field");
    if (watch.cards.size() >= 2) {
        watch.done = true;
        app.foreground().post([a = &app] { a->quit(); });
    }
}

}

int child_turns(char* program) {
    zorv_core::log::set_level(zorv_core::log::Level::Debug);
    zorv_core::log::set_sink([](zorv_core::log::Level level, std::string_view message) {
        static std::regex const took("zorv-host: turn step (.+) took ([0-9.]+) ms");
        std::match_results<std::string_view::const_iterator> found;
        if (std::regex_match(message.begin(), message.end(), found, took)) {
            auto name = found[1].str();
            std::replace(name.begin(), name.end(), ' ', '_');
            tell("step %lld %s %s\n", static_cast<long long>(monotonic_ns()), name.c_str(), found[2].str().c_str());
        } else if (level != zorv_core::log::Level::Debug) {
            std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
        }
    });
    char* argv[] = {program, nullptr};
    return zorv_mac::start::run(1, argv, [](zorv_mac::start::Opening& opening) -> zorv_core::Result<zorv_mac::start::RootView> {
        auto view = zorv_mac::start::shell_root(opening);
        if (!view)
            return view;
        auto watch = std::make_shared<Watch>();
        view->render = [inner = std::move(view->render), watch](gui::Window& window, gui::App& app) -> gui::Element {
            window.defer([watch](gui::Window& w, gui::App& a) { look(*watch, w, a); });
            if (!std::exchange(watch->timing, true)) {
                // A run that brings no second card in a minute gives up, saying how far it came.
                std::thread([foreground = &app.foreground(), app = &app, watch] {
                    std::this_thread::sleep_for(std::chrono::seconds(60));
                    foreground->post([app, watch] {
                        if (watch->done)
                            return;
                        std::string told;
                        for (auto const& what : watch->told)
                            told += " " + what;
                        std::fprintf(stderr, "gave up: ready for%s, %zu cards\n", told.c_str(), watch->cards.size());
                        app->quit();
                    });
                }).detach();
            }
            return inner(window, app);
        };
        return view;
    });
}

namespace {

// What one turn took, in ms: the whole from the agent's result to the card drawn, and its parts.
struct TurnTimes {
    double whole = 0, heard = 0, rules = 0, type_check = 0, landing = 0, drawn = 0, from_return = 0;
};

// Types `text` and Return into the focused window, as a person does; when Return went.
std::int64_t type_into_window(std::string const& text) {
    auto const typed = "xdotool search --sync --onlyvisible --name '^tallowin$' windowfocus --sync %1 type --delay 15 '" + text + "'";
    if (std::system(typed.c_str()) != 0)
        std::fprintf(stderr, "xdotool did not type (is it installed?)\n");
    auto const at = monotonic_ns();
    if (std::system("xdotool key Return") != 0)
        std::fprintf(stderr, "xdotool did not press Return\n");
    return at;
}

std::string bytes_of(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The scripted agent's turns: the first writes the to-do app, the next changes its screen.
void script_the_agent(std::filesystem::path const& scratch) {
    std::filesystem::path const fixtures = ZORV_BENCH_FIXTURES;
    std::filesystem::create_directories(scratch / "bin");
    std::filesystem::remove(scratch / "bin" / "claude");
    std::filesystem::create_symlink(std::filesystem::path(ZORV_BENCH_SOURCES) / "timed_agent.py", scratch / "bin" / "claude");
    std::string made = "{", changed = "{";
    auto quoted = [](std::string const& text) { return zorv_core::json::compact(zorv_core::json::Value(text)); };
    for (char const* name : {"app.json", "schema.ts", "app.tsx"}) {
        auto text = bytes_of(fixtures / "road" / "todo" / name);
        auto const path = quoted(std::string("todo/") + name);
        made += (made.size() > 1 ? "," : "") + path + ":" + quoted(text);
        if (std::string(name) == "app.tsx")
            text += "\n// Shows the list with its due dates.\n";
        changed += (changed.size() > 1 ? "," : "") + path + ":" + quoted(text);
    }
    std::ofstream(scratch / "writes.json") << "[" << made << "}," << changed << "}]";
    ::setenv("FAKE_WRITE", (scratch / "writes.json").c_str(), 1);
    ::setenv("FAKE_LOG", (scratch / "agent").c_str(), 1);
    ::setenv("TIMED_AGENT_LOG", (scratch / "agent-times").c_str(), 1);
    ::setenv("TIMED_AGENT_FIXTURES", (fixtures / "agent").c_str(), 1);
    ::setenv("SHELL", "/bin/sh", 1);
    std::string const path = (scratch / "bin").string() + ":" + std::getenv("PATH");
    ::setenv("PATH", path.c_str(), 1);
}

// The times of the agent's results, as timed_agent.py wrote them ("<ns> <type>" a line).
std::vector<std::int64_t> results_of(std::filesystem::path const& file) {
    std::vector<std::int64_t> results;
    std::ifstream in(file);
    long long at = 0;
    std::string type;
    while (in >> at >> type)
        if (type == "result")
            results.push_back(at);
    return results;
}

void BM_TurnsToCard_InTheWindow(benchmark::State& state) {
    if (!displayed(state))
        return;
    auto const& cloud = local_cloud();
    if (cloud.address.empty()) {
        state.SkipWithError("tallowin-devcloud did not start");
        return;
    }
    auto const scratch = scratch_root("turns");
    script_the_agent(scratch);
    std::map<std::string, double> sums;
    double first_worst = 0, later_worst = 0;
    int runs = 0;
    for (auto _ : state) {
        std::filesystem::remove(scratch / "agent-times");
        std::vector<std::int64_t> returns, cards;
        std::vector<std::pair<std::int64_t, std::pair<std::string, double>>> steps;
        auto said = run_child("turns", scratch / "root", false, [&](std::string const& line) {
            if (std::getenv("ZORV_BENCH_SAY_LINES"))
                std::fprintf(stderr, "child: %s\n", line.c_str());
            std::istringstream words(line);
            std::string what;
            words >> what;
            if (what == "ready") {
                words >> what;
                auto const text = what == "sign-in" ? std::string("Ada")
                                  : what == "wish"  ? std::string("a to-do list with a due date")
                                                    : std::string("show the due dates in the list");
                auto const at = type_into_window(text);
                if (what != "sign-in")
                    returns.push_back(at);
            } else if (what == "card") {
                long long n = 0, at = 0;
                words >> n >> at;
                cards.push_back(at);
            } else if (what == "step") {
                long long at = 0;
                std::string name;
                double ms = 0;
                words >> at >> name >> ms;
                steps.push_back({at, {name, ms}});
            }
        }, cloud.address);
        auto const results = results_of(scratch / "agent-times");
        if (!said || cards.size() < 2 || results.size() < 2 || returns.size() < 2) {
            state.SkipWithError("the window did not bring both cards (see the messages above)");
            return;
        }
        for (std::size_t turn = 0; turn < 2; ++turn) {
            TurnTimes t;
            auto const ms = [](std::int64_t ns) { return double(ns) / 1e6; };
            t.whole = ms(cards[turn] - results[turn]);
            t.from_return = ms(cards[turn] - returns[turn]);
            std::int64_t check_began = 0, landed = 0;
            for (auto const& [at, step] : steps) {
                if (at < results[turn] || at > cards[turn])
                    continue;
                auto const& [name, took] = step;
                if (name == "app_rules") {
                    t.rules = took;
                    check_began = at - std::int64_t(took * 1e6);
                } else if (name == "type_check") {
                    t.type_check = took;
                } else if (name == "landing") {
                    t.landing = took;
                    landed = at;
                }
            }
            if (check_began)
                t.heard = ms(check_began - results[turn]);
            if (landed)
                t.drawn = ms(cards[turn] - landed);
            auto const prefix = std::string(turn == 0 ? "first_" : "later_");
            sums[prefix + "ms"] += t.whole;
            sums[prefix + "from_return_ms"] += t.from_return;
            sums[prefix + "heard_ms"] += t.heard;
            sums[prefix + "app_rules_ms"] += t.rules;
            sums[prefix + "type_check_ms"] += t.type_check;
            sums[prefix + "landing_ms"] += t.landing;
            sums[prefix + "drawn_ms"] += t.drawn;
            sums[prefix + "host_ms"] += t.rules + t.type_check + t.landing;
            (turn == 0 ? first_worst : later_worst) = std::max(turn == 0 ? first_worst : later_worst, t.whole);
        }
        state.SetIterationTime(double(cards[0] - results[0]) / 1e9);
        ++runs;
    }
    for (auto const& [name, sum] : sums)
        state.counters[name] = sum / runs;
    state.counters["first_worst_ms"] = first_worst;
    state.counters["later_worst_ms"] = later_worst;
    std::filesystem::remove_all(scratch);
}
// The iteration's time is the first turn's, from the agent's result to its card drawn.
BENCHMARK(BM_TurnsToCard_InTheWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}

}
