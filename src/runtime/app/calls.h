// calls: an app's calls to other apps' offered functions. Each call runs on a thread of
// its own ("zorv-call-<app>") in an engine of its own; at most `limit` calls of one app
// run at once and the others wait in order, so an app that calls in a loop cannot use
// up threads or memory. The answer comes back as a Settle letter in the calling app's
// mailbox.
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

namespace zorv_runtime::calls {

class Calls {
public:
    static constexpr std::size_t limit = 4;

    Calls(std::shared_ptr<zorv_core::host::DataHost> data, answers::Mailbox mailbox,
          std::shared_ptr<zorv_core::Clock const> clock, std::shared_ptr<compile::CompileService> compiler,
          std::shared_ptr<std::atomic<bool>> stopped);

    // Starts (or queues) the call; its answer is posted for `request`.
    void start(std::uint64_t request, std::string app, std::string name, std::vector<zorv_core::json::Value> arguments);
    // The calling app stopped: running calls are interrupted, queued ones end unrun.
    void stop() { m_stopped->store(true); }
    bool stopped() const { return m_stopped->load(); }

private:
    using Job = std::function<void()>;
    struct Queue {
        std::mutex mutex;  // guards running and waiting
        std::size_t running = 0;
        std::deque<std::pair<std::string, Job>> waiting;  // (thread name, job)
    };
    // The system's refusal to start a thread, if it refused.
    std::optional<std::error_code> submit(std::string thread_name, Job job);

    std::shared_ptr<zorv_core::host::DataHost> m_data;
    answers::Mailbox m_mailbox;
    std::shared_ptr<zorv_core::Clock const> m_clock;
    std::shared_ptr<compile::CompileService> m_compiler;
    std::shared_ptr<std::atomic<bool>> m_stopped;
    std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
};

}
