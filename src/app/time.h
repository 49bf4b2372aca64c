// time: the short English texts the window's lists show for a moment: a day and time, a
// day, and a moment relative to now. Always English, always in this computer's time zone
// (UTC when it cannot be found); the locale-aware wording of apps is not used here.
//
// A moment is milliseconds since 1970-01-01 UTC. Negative moments and those after
// 9999-12-30 22:00:00.999 UTC (max_moment) give the empty text.
#pragma once

#include "core/format/zone.h"

#include <cstdint>
#include <string>

namespace zorv_mac::time {

inline constexpr std::int64_t max_moment = 253402207200999;

// This computer's zone, looked up once.
zorv_core::format::Zone const& local_zone();

// "March 5, 2026, 09:07".
std::string day_and_time(std::int64_t moment);
// "March 5" in this year, "March 5, 2025" in another.
std::string day(std::int64_t moment);
// "Just now", "12 min ago", "09:07", "Yesterday", "Thu", "Mar 5", "Mar 5, 2025".
std::string when(std::int64_t moment);

// The same with the zone and now given (now in milliseconds; before 1970 counts as 0).
std::string day_and_time(std::int64_t moment, zorv_core::format::Zone const& zone);
std::string day(std::int64_t moment, std::int64_t now, zorv_core::format::Zone const& zone);
std::string when(std::int64_t moment, std::int64_t now, zorv_core::format::Zone const& zone);

}
