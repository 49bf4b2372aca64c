// clock: the time as the runtime and the hosts see it, shared by every running app. The
// program makes one Clock at start; tests give a fixed one.
#pragma once

#include <chrono>
#include <cstdint>

namespace zorv_core {

class Clock {
public:
    virtual ~Clock();
    // Milliseconds since 1970-01-01 UTC (see ms_since_epoch).
    virtual std::int64_t now_ms() const = 0;
    // Monotonic time elapsed since the clock was made.
    virtual std::chrono::nanoseconds since_start() const = 0;
};

// A system time as now_ms gives it: 0 before 1970, never negative. (A system_clock time
// is a 64-bit count of nanoseconds, so its milliseconds always fit.)
std::int64_t ms_since_epoch(std::chrono::system_clock::time_point time);

}
