// meter: the time budget of script calls, read by the engine's interrupt handler.
// It answers "stop" at once when the app's stop flag is set, and otherwise once the
// running call has spent its budget. Time is the shared clock's monotonic time; a
// budget of interrupt checks is spent over the script's whole life instead.
#pragma once

#include "core/clock.h"
#include "runtime/options.h"
#include "runtime/script_error.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace zorv_runtime {

class Meter {
public:
    Meter(Budget budget, std::shared_ptr<std::atomic<bool>> stop, std::shared_ptr<zorv_core::Clock const> clock);

    // Called before each script call: a duration budget starts again.
    void start_call();
    // The interrupt handler's answer.
    bool should_interrupt();
    // Whether the running call was stopped because its budget ran out.
    bool spent() const { return m_spent; }

    // A failure of a call that ran out of budget says so in words an author can act on.
    ScriptError explained(ScriptError error) const;

private:
    Budget m_budget;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::shared_ptr<zorv_core::Clock const> m_clock;
    std::chrono::nanoseconds m_started{};
    std::uint64_t m_checks = 0;
    bool m_spent = false;
};

}
