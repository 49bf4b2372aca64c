/*
 * Keeps timers in a map by id and finds the due ones by scanning it against the instant the caller
 * passes in; nothing here reads a clock or waits. Taking the due timers also reschedules or erases
 * them, so each firing is handed out once.
 */
#include "runtime/timers.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace zorv_runtime::timers {

namespace {

std::chrono::nanoseconds delay_of(double ms) {
    if (std::isnan(ms) || ms <= 0)
        return {};
    constexpr double day_ms = 86'400'000.0;
    // Capping before the multiplication keeps the value within int64, infinity included; 1.5 ms
    // gives 1,500,000 ns.
    return std::chrono::nanoseconds(static_cast<std::int64_t>(std::round(std::min(ms, day_ms) * 1e6)));
}

}

zorv_core::Result<void, std::string> Timers::start(std::uint64_t id, double ms, bool repeat, Instant now) {
    if (m_timers.size() >= limit)
        return tl::make_unexpected(fmt::format(
            "the app has {} timers running; clear the ones it no longer needs with clearTimeout or clearInterval", limit));
    auto delay = delay_of(ms);
    Timer timer;
    if (repeat) {
        timer.interval = std::max<std::chrono::nanoseconds>(delay, shortest_interval);
        timer.due = now + *timer.interval;
    } else {
        timer.due = now + delay;
    }
    m_timers[id] = timer;
    return {};
}

std::optional<Instant> Timers::next_due() const {
    std::optional<Instant> earliest;
    for (auto const& [id, timer] : m_timers)
        if (!earliest || timer.due < *earliest)
            earliest = timer.due;
    return earliest;
}

std::vector<std::uint64_t> Timers::take_due(Instant now) {
    std::vector<std::uint64_t> due;
    for (auto const& [id, timer] : m_timers)
        if (timer.due <= now)
            due.push_back(id);
    for (auto id : due) {
        auto& timer = m_timers[id];
        if (!timer.interval) {
            m_timers.erase(id);
            continue;
        }
        // Adding to the old due time avoids drift: due at 100 with interval 50, taken at 120,
        // gives 150. Taken at 170, 150 is already past, so it becomes 220.
        timer.due += *timer.interval;
        if (timer.due <= now)
            timer.due = now + *timer.interval;
    }
    return due;
}

}
