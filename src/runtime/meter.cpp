#include "runtime/meter.h"

#include <fmt/format.h>

namespace zorv_runtime {

Meter::Meter(Budget budget, std::shared_ptr<std::atomic<bool>> stop, std::shared_ptr<zorv_core::Clock const> clock)
    : m_budget(budget), m_stop(std::move(stop)), m_clock(std::move(clock)) {}

void Meter::start_call() {
    m_started = m_clock->since_start();
    m_checks = 0;
    m_spent = false;
}

bool Meter::should_interrupt() {
    if (m_stop && m_stop->load(std::memory_order_relaxed))
        return true;
    ++m_checks;
    if (auto const* checks = std::get_if<InterruptChecks>(&m_budget))
        m_spent = m_checks > checks->count;
    else
        m_spent = m_clock->since_start() - m_started > std::get<std::chrono::nanoseconds>(m_budget);
    return m_spent;
}

ScriptError Meter::explained(ScriptError error) const {
    if (!m_spent)
        return error;
    std::string limit;
    if (auto const* checks = std::get_if<InterruptChecks>(&m_budget))
        limit = fmt::format("{} interrupt checks", checks->count);
    else
        limit = fmt::format("{} s", std::chrono::duration<double>(std::get<std::chrono::nanoseconds>(m_budget)).count());
    error.message = fmt::format("the app ran for more than {} without finishing and was stopped; "
                                "is there a loop that never ends?", limit);
    error.kind = FaultKind::Interrupted;
    return error;
}

}
