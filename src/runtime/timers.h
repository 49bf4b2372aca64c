// timers: the setTimeout and setInterval timers of one app screen, on the monotonic time
// of the app's clock. At most `limit` timers exist at once; a repeating timer fires at
// most every 50 ms; a delay is cut to between 0 and one day. A repeating timer that
// missed periods (the app thread was busy) fires once and is due again one interval
// after the moment it was taken.
#pragma once

#include "core/result.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorv_runtime::timers {

using Instant = std::chrono::nanoseconds;  // on the clock's since_start scale

struct Timer {
    std::optional<std::chrono::nanoseconds> interval;  // present for a repeating timer
    Instant due{};
};

class Timers {
public:
    static constexpr std::size_t limit = 100;
    static constexpr std::chrono::milliseconds shortest_interval{50};

    // Starts or replaces timer `id`; refused when `limit` timers exist already (even when
    // `id` is one of them).
    zorv_core::Result<void, std::string> start(std::uint64_t id, double ms, bool repeat, Instant now);
    void cancel(std::uint64_t id) { m_timers.erase(id); }
    // The earliest due instant, or none without timers.
    std::optional<Instant> next_due() const;
    // The ids due at `now`, ascending; one-shot timers leave, repeating ones are due again.
    std::vector<std::uint64_t> take_due(Instant now);
    std::size_t size() const { return m_timers.size(); }

private:
    std::map<std::uint64_t, Timer> m_timers;
};

}
