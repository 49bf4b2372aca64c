/*
 * Decides when a running script has to stop and words the reason afterwards. start_call clears the
 * mark of a spent budget, so explained has to be asked before the next call starts.
 */
#include "runtime/meter.h"

#include <fmt/format.h>

namespace zorv_runtime {

Meter::Meter(Budget budget, std::shared_ptr<std::atomic<bool>> stop, std::shared_ptr<zorv_core::Clock const> clock)
    : m_budget(budget), m_stop(std::move(stop)), m_clock(std::move(clock)) {}

void Meter::start_call() {
    m_started = m_clock->since_start();
    m_spent = false;
}

bool Meter::should_interrupt() {
    // A stop by the flag leaves m_spent alone, so it is not explained as a spent budget.
    if (m_stop && m_stop->load(std::memory_order_relaxed))
        return true;
    ++m_checks;
    // The count is not reset by start_call: with a count of 3 the fourth check interrupts,
    // whichever call it falls in.
    if (auto const* checks = std::get_if<InterruptChecks>(&m_budget))
        m_spent = m_checks > checks->count;
    else
        m_spent = m_clock->since_start() - m_started >= std::get<std::chrono::nanoseconds>(m_budget);
    return m_spent;
}

ScriptError Meter::explained(ScriptError error) const {
    auto const* budget = std::get_if<std::chrono::nanoseconds>(&m_budget);
    // Errors under a budget of checks pass through unchanged.
    if (!m_spent || !budget)
        return error;
    // The sentence stands alone: the engine's error name would only get in its way.
    error.name.clear();
    error.message = fmt::format("the app ran for more than {} s without finishing and was stopped; "
                                "is there a loop that never ends?", std::chrono::duration<double>(*budget).count());
    error.kind = FaultKind::Interrupted;
    return error;
}

}
