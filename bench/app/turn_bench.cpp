// A turn of Chat from the person's message to the app's card, with the scripted agent of
// the tests (found on the search path under the real agent's program name) writing the
// to-do app at once: the chat loop of the live state over a fresh data root, its phases
// timed as its snapshots tell them. Starting is the working copy and the agent's start,
// Thinking the agent's turn, Checking the app rules, the type check and the landing: the
// snapshot that ends Checking already holds the card. Within them, the host's own records
// of each step's time (the working copy, the app rules, the type check with the worker's
// answer, the landing) split them further. The first frame of an app's screen in the
// window is startup_bench.cpp's BM_Open10Apps_SignedIn. Four turns are timed: a first one with
// nothing loaded ahead, a first one after the window's work once its first frame is drawn
// (the checker's parser, then the shown space's support files), a later one, and a first one
// after the parser alone, as the window had it before it wrote the support files ahead.
//   build/default/bench/app/app_bench --benchmark_filter=Turn
#include "app/chat_loop/loop.h"
#include "app/live/live.h"

#include "app/live/pool_asio.h"
#include "core/json.h"
#include "core/log.h"
#include "fixtures/running_context.h"
#include "host/host.h"
#include "host/space/generated.h"
#include "runtime/compile/service.h"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace live = zorv_mac::live;
namespace chat_loop = zorv_mac::chat_loop;
using Clock = std::chrono::steady_clock;

std::string bytes_of(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

using Running = zorv_test::RunningContext;

// Follows one turn from Return until the loop is idle again with the app's card (a later
// turn's change keeps the card already there); the time in each
// phase is added to `spent`. False when the turn ended without a card.
bool follow_turn(zorv_agent::channel::Sender<chat_loop::Command>& commands,
                 zorv_agent::channel::Receiver<zorv_mac::model::chat::Conversation>& shown, std::string message,
                 std::map<chat_loop::Phase, double>& spent) {
    auto at = Clock::now();
    auto phase = chat_loop::Phase::Idle;
    bool busy = false, carded = false;
    std::size_t last_rows = 0;
    commands.send(chat_loop::command::Say{{std::move(message), {}}});
    while (!(busy && phase == chat_loop::Phase::Idle && carded)) {
        auto polled = shown.receive_for(std::chrono::milliseconds(30'000));
        auto* conversation = std::get_if<zorv_mac::model::chat::Conversation>(&polled);
        if (!conversation)
            break;
        auto const now = Clock::now();
        if (conversation->phase != phase) {
            spent[phase] += std::chrono::duration<double, std::milli>(now - at).count();
            at = now;
            phase = conversation->phase;
            busy = busy || phase != chat_loop::Phase::Idle;
        }
        carded = !conversation->apps.empty();
        last_rows = conversation->transcript.rows.size();
    }
    if (!carded)
        std::fprintf(stderr, "the turn ended in phase %d with %zu rows\n", int(phase), last_rows);
    return carded;
}

// Which turn of a fresh root is timed: the first with nothing loaded ahead of it (as a
// window that asked nothing ahead would have it), the first after the window's work once its
// first frame is drawn, a later one, or the first after the checker's parser alone.
enum class Which { FirstCold = 0, FirstAfterFrame = 1, Later = 2, FirstAfterParser = 3 };

void Turn_ReturnToCard(benchmark::State& state) {
    auto const which = static_cast<Which>(state.range(0));
    fs::path const fixtures = ZORV_BENCH_FIXTURES;
    auto const scratch = fs::temp_directory_path() / ("tallowin-turn-bench-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "bin");
    fs::create_symlink(fixtures / "agent" / "fake_claude.py", scratch / "bin" / "claude");
    // The first turn makes the to-do app; every later one changes its screen a little.
    zorv_core::json::Object made, changed;
    for (char const* name : {"app.json", "schema.ts", "app.tsx"}) {
        auto text = bytes_of(fixtures / "road" / "todo" / name);
        made = std::move(made).add(std::string("todo/") + name, text);
        if (std::string(name) == "app.tsx")
            text += "\n// Shows the list with its due dates.\n";
        changed = std::move(changed).add(std::string("todo/") + name, std::move(text));
    }
    std::ofstream(scratch / "writes.json") << zorv_core::json::compact(zorv_core::json::Array{made, changed});
    ::setenv("FAKE_WRITE", (scratch / "writes.json").c_str(), 1);
    ::setenv("FAKE_LOG", (scratch / "agent").c_str(), 1);

    std::map<chat_loop::Phase, double> spent;
    // The host's records of its steps, summed by step over the turns.
    std::mutex steps_lock;
    std::map<std::string, double> steps;
    bool timing = false;  // only the timed turn's steps are summed
    zorv_core::log::set_level(zorv_core::log::Level::Debug);
    zorv_core::log::set_sink([&](zorv_core::log::Level, std::string_view message) {
        static std::regex const took("zorv-host: turn step (.+) took ([0-9.]+) ms");
        std::match_results<std::string_view::const_iterator> found;
        if (std::regex_match(message.begin(), message.end(), found, took)) {
            std::scoped_lock lock(steps_lock);
            if (timing)
                steps[found[1].str()] += std::stod(found[2].str());
        }
    });
    int turns = 0;
    for (auto _ : state) {
        Running pool, loops;
        live::Opening opening;
        opening.root = scratch / ("root-" + std::to_string(turns));
        opening.program = fs::read_symlink("/proc/self/exe");
        opening.pool = zorv_mac::live::pool_of(pool.context.get_executor());
        opening.compiler = zorv_runtime::compile::CompileService::start({});
        auto const bin = (scratch / "bin").string();
        opening.agents.learn = [bin](zorv_agent::launch::Limits const&) -> boost::asio::awaitable<zorv_agent::launch::SearchPath> {
            co_return zorv_agent::launch::SearchPath::merge(std::nullopt, std::nullopt, bin + ":/usr/bin:/bin");
        };
        auto opened = live::Live::open(std::move(opening));
        if (!opened) {
            state.SkipWithError(opened.error().to_string().c_str());
            break;
        }
        auto strand = boost::asio::make_strand(loops.context.get_executor());
        auto [snapshots, shown] = zorv_agent::channel::make<zorv_mac::model::chat::Conversation>(strand);
        auto loop = (*opened)->chat_loop("home", chat_loop::record::Record::make(zorv_core::agent::AgentKind::ClaudeCode),
                                         std::move(snapshots), zorv_mac::live::pool_of(strand));
        auto [commands, taken] = zorv_agent::channel::make<chat_loop::Command>(strand);
        boost::asio::co_spawn(strand, chat_loop::ChatLoop::run(loop, std::move(taken)), boost::asio::detached);

        std::map<chat_loop::Phase, double> untimed;
        if (which == Which::FirstAfterFrame) {
            // As the window asks once its first frame is drawn; the person's typing of the
            // first wish outlasts the pool's work, so the turn begins once it is done: the
            // parser loaded, and the space's support files written (under the lock of the
            // space's folder, so this waits for the pool's writing, or writes them itself).
            (*opened)->prepare_checker();
            auto home = (*opened)->host()->home();
            if (!(*opened)->host()->services().frontend->prepare() || !home ||
                !zorv_host::space::write_generated_ahead(*home)) {
                state.SkipWithError("the window's work ahead of the first turn failed");
                break;
            }
        }
        if (which == Which::FirstAfterParser && !(*opened)->host()->services().frontend->prepare()) {
            state.SkipWithError("the checker's parser did not load");
            break;
        }
        // By a later turn the window drew its first frame long ago, and with it let the
        // spaces' ready type-check workers start.
        if (which == Which::Later)
            (*opened)->prepare_checker();
        if (which == Which::Later && !follow_turn(commands, shown, "a to-do list with a due date", untimed)) {
            state.SkipWithError("the first turn brought no card");
            break;
        }
        timing = true;
        auto const began = Clock::now();
        bool const carded = which == Which::Later
                                ? follow_turn(commands, shown, "show the due dates in the list", spent)
                                : follow_turn(commands, shown, "a to-do list with a due date", spent);
        timing = false;
        if (!carded) {
            state.SkipWithError("the turn brought no card");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - began).count());
        ++turns;
        commands = {};
        loop.reset();
    }
    if (turns > 0) {
        state.counters["starting_ms"] = spent[chat_loop::Phase::Starting] / turns;
        state.counters["thinking_ms"] = spent[chat_loop::Phase::Thinking] / turns;
        state.counters["checking_ms"] = spent[chat_loop::Phase::Checking] / turns;
        std::scoped_lock lock(steps_lock);
        for (auto const& [step, ms] : steps) {
            auto name = step;
            std::replace(name.begin(), name.end(), ' ', '_');
            state.counters[name + "_ms"] = ms / turns;
        }
    }
    zorv_core::log::set_sink({});
    zorv_core::log::set_level(zorv_core::log::Level::Info);
    fs::remove_all(scratch);
}
// 0: the first turn, nothing ready; 1: the first turn after the first frame's work;
// 2: a later turn of the same conversation; 3: the first turn after the parser alone.
BENCHMARK(Turn_ReturnToCard)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}
