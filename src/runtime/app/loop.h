// loop: the state of one running app and the steps of its loop, owned by the app's
// thread. The thread opens the loop, mounts the app, then hands it every command and
// fires its timers when they fall due; each step ends in one flush, which delivers the
// answers that reached the mailbox, renders until the tree is settled (at most 50
// rounds), and sends the view one batch of tree operations. A fault is sent at once in a
// batch of its own, after the operations built before it; it never ends the loop.
//
// Tests drive a loop directly, without a thread, so that time and order are theirs.
#pragma once

#include "core/clock.h"
#include "core/host.h"
#include "core/json.h"
#include "core/tree.h"
#include "runtime/answers.h"
#include "runtime/app/calls.h"
#include "runtime/app.h"
#include "runtime/app_handle.h"
#include "runtime/app_modules.h"
#include "runtime/app_pages.h"
#include "runtime/channel.h"
#include "runtime/data_writes.h"
#include "runtime/engine.h"
#include "runtime/meter.h"
#include "runtime/options.h"
#include "runtime/queries.h"
#include "runtime/script_error.h"
#include "runtime/shared_texts.h"
#include "runtime/timers.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_runtime::compile {
class CompileService;
}

namespace zorv_runtime::app {

// A toast the app raised, waiting for the end of the flush.
struct Raised {
    std::string text;
    zorv_core::tree::Tone tone = zorv_core::tree::Tone::Neutral;
    std::optional<zorv_core::tree::op::ToastAction> action;
};

// A file pick the shell has not answered yet: the media kinds the app accepts stay on
// this side and are checked when the files arrive.
struct Pick {
    std::vector<std::string> accepted;
    std::uint64_t id = 0;
};

// What the bridge's functions share with the loop; touched on the app's thread only.
struct Shared {
    timers::Timers timers;
    std::vector<Raised> toasts;
    std::vector<zorv_core::tree::Op> pending_ops;  // drop and stroke answers
    bool person_acting = false;  // while a handler of the person's event runs
    std::optional<Pick> pending_pick;  // from pickFile until Command::Picked settles it
    std::uint64_t pick_counter = 0;    // the last pick id handed out; ids start at 1
};

struct Setup {
    std::string app;
    std::shared_ptr<app_modules::AppModules> modules;
    std::shared_ptr<zorv_core::host::DataHost> data;
    std::shared_ptr<zorv_core::Clock const> clock;
    answers::Mailbox mailbox;
    std::shared_ptr<std::atomic<bool>> stop;
    channel::Sender<zorv_core::tree::Batch> batches;
    Budget budget = std::chrono::seconds(2);
    std::size_t memory = 268435456;
    std::shared_ptr<compile::CompileService> compiler;  // for calls to other apps
    // How the app formats dates and numbers. The first weekday is the one setting that
    // changes while the app runs: the loop stores a new one when the window sends it.
    std::string zone = "UTC";                    // an IANA name; an unknown one reads as UTC
    Locale locale = Locale::English;
    std::uint8_t weeks_on = 7;                   // 1 Monday .. 7 Sunday
    // To the shell. By default their receivers are gone at once, so what an app's
    // functions.ts asks of the shell goes nowhere.
    channel::Sender<Action> actions = channel::make<Action>().first;
    channel::Sender<Request> requests = channel::make<Request>().first;
    // False for the functions of functions.ts, which run with no screen to keep time.
    bool screen = true;
};

struct Loop {
    explicit Loop(Setup s) : setup(std::move(s)) {}
    Setup setup;
    std::shared_ptr<Meter> meter;
    std::unique_ptr<Engine> engine;
    std::shared_ptr<Shared> shared;
    std::shared_ptr<queries::Queries> queries;
    std::shared_ptr<data_writes::Writer> writer;
    std::shared_ptr<Calls> calls;
    app_pages::Pages pages;
    shared_texts::SharedTexts shared_texts;
    std::deque<zorv_core::json::Value> settled;  // answers to deliver one at a time, oldest first
    std::deque<std::pair<std::uint64_t, std::uint64_t>> action_toasts;  // (toast id, handler), at most 16
    std::uint64_t toast_counter = 0;
    std::optional<std::string> last_note;
    std::uint64_t fault_count = 0;
    bool faulted = false;
    std::uint32_t load_count = 0;
};

inline constexpr std::size_t render_round_limit = 50;
inline constexpr std::size_t action_toast_limit = 16;

// Opens the script engine with the bridge and the runtime module; the message of a
// failure is for "tallowin could not start the app's script engine: ...".
zorv_core::Result<std::unique_ptr<Loop>, ScriptError> open(Setup setup);

// Imports the entry (a new generation on every load) and renders the root component.
void mount(Loop& loop, bool reload);
// Delivers answers, renders until settled and sends the batch.
void flush(Loop& loop);
// Handles one command; false once the app is to stop.
bool handle(Loop& loop, Command command);
// Fires the timers due now and flushes.
void fire_timers(Loop& loop);
// Stops the app's calls to other apps for good, unmounts without telling the view,
// runs the clean-ups, and ends every live query.
void stop(Loop& loop);

// Calls an entry point of the runtime module under the time budget.
zorv_core::Result<zorv_core::json::Value, ScriptError> call(Loop& loop, char const* name,
                                                            std::vector<zorv_core::json::Value> arguments);
// Sends what was built so far, then the fault in a batch of its own.
void report(Loop& loop, ScriptError const& error, zorv_core::tree::Batch& batch, bool& force,
            std::optional<app_modules::Place> const& fallback = std::nullopt);
void send_batch(Loop& loop, zorv_core::tree::Batch& batch, bool& force);

// The UiEvent part of handle (events.cpp).
void handle_event(Loop& loop, zorv_core::tree::UiEvent const& event);
// Installs the bridge's functions on the engine (bridge.cpp).
zorv_core::Result<void, ScriptError> expose_bridge(Loop& loop);

}
