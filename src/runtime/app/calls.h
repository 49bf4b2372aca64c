// calls: an app's calls to other apps' offered functions. A call to an app of this
// computer runs on a thread of its own ("zorv-call-<app>") in an engine of its own; a
// call to an app that runs elsewhere goes to the space's remote caller. Either way at
// most `limit` calls of one app are on their way at once and the others wait in order,
// so an app that calls in a loop can use up neither threads and memory here nor the
// other device. A call holds its place until its answer is posted as a Settle letter in
// the calling app's mailbox, so a remote caller must answer every call it is given
// (with a failure when the other device cannot be reached).
//
// The calls share the app's stop flag, which is raised when the app's handle is dropped
// (or the loop stops) and never lowered again: a waiting or running call then ends
// instead of writing for an app that is gone. The app's clean-up scripts run under a
// flag of their own (app::stop).
#pragma once

#include "core/clock.h"
#include "core/host.h"
#include "core/json.h"
#include "runtime/answers.h"
#include "runtime/options.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <string>
#include <vector>

namespace zorv_runtime::compile {
class CompileService;
}

namespace zorv_runtime::app {

// The places of one app's calls: at most `limit` on their way, the others waiting in
// the order they were made. A started call calls its `done` once, when it has answered
// or ended unrun; that frees its place for the first waiting call.
struct Places {
    using Start = std::function<void(std::function<void()> done)>;
    std::size_t limit = 4;
    std::mutex mutex;  // guards running and waiting
    std::size_t running = 0;
    std::deque<Start> waiting;
};
// Starts the call at once when a place is free, else queues it. A call that answers
// inside its own start (or in the start of the next) does not nest deeper: the next
// call starts after the current start returns.
void enter(std::shared_ptr<Places> const& places, Places::Start start);

// How the called functions format: the calling app's own settings.
struct CallFormats {
    std::string zone = "UTC";
    Locale locale = Locale::English;
    std::uint8_t weeks_on = 7;  // 1 Monday .. 7 Sunday
};

class Calls {
public:
    static constexpr std::size_t limit = 4;

    Calls(std::shared_ptr<zorv_core::host::DataHost> data, answers::Mailbox mailbox,
          std::shared_ptr<zorv_core::Clock const> clock, std::shared_ptr<compile::CompileService> compiler,
          std::shared_ptr<std::atomic<bool>> stopped, CallFormats formats = {});

    // Starts (or queues) the call; its answer is posted for `request`.
    void start(std::uint64_t request, std::string app, std::string name, std::vector<zorv_core::json::Value> arguments);
    // The calling app stopped: running calls are interrupted, queued ones end unrun.
    void stop() { m_stopped->store(true); }
    bool stopped() const { return m_stopped->load(); }
    // The person's weeks start on another day; calls started from now on use it.
    void start_weeks_on(std::uint8_t weekday) { m_formats.weeks_on = weekday; }

private:
    void start_local(std::uint64_t request, std::string app, std::string name, std::vector<zorv_core::json::Value> arguments,
                     zorv_core::host::LocalOffering const& local);

    std::shared_ptr<zorv_core::host::DataHost> m_data;
    answers::Mailbox m_mailbox;
    std::shared_ptr<zorv_core::Clock const> m_clock;
    std::shared_ptr<compile::CompileService> m_compiler;
    std::shared_ptr<std::atomic<bool>> m_stopped;
    CallFormats m_formats;
    std::shared_ptr<Places> m_places = std::make_shared<Places>();
};

}
