/*
 * Cuts a system time to whole milliseconds, then raises anything negative to 0.
 */
#include "core/clock.h"

#include <algorithm>

namespace zorv_core {

Clock::~Clock() = default;

std::int64_t ms_since_epoch(std::chrono::system_clock::time_point time) {
    auto const ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return std::max<std::int64_t>(ms, 0);
}

}
