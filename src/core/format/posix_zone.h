// posix_zone: the POSIX TZ rule at the end of a TZif file ("EST5EDT,M3.2.0,M11.1.0"),
// which gives a zone's offsets after the last transition the file lists. The system's
// files list transitions only up to 2037; the rule carries daylight saving time on to
// the year 9999 (private to format/).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorv_core::format {

// One end of daylight saving time: a day of the year and a local time of that day.
struct PosixBoundary {
    enum class Kind : std::uint8_t { MonthWeekDay, JulianNoLeap, DayOfYear };
    Kind kind = Kind::MonthWeekDay;
    int month = 1;    // Mm.w.d: month 1..12
    int week = 1;     // 1..5, 5 being the last such weekday of the month
    int weekday = 0;  // 0 is Sunday
    int day = 0;      // Jn: 1..365 without February 29; n: 0..365
    std::int32_t time = 7200;  // seconds after local midnight; may be negative or past 24 h
};

struct PosixZone {
    std::int32_t standard = 0;  // seconds east of UTC
    struct Daylight {
        std::int32_t offset = 0;  // seconds east of UTC
        PosixBoundary start;      // in local standard time
        PosixBoundary end;        // in local daylight time
    };
    std::optional<Daylight> daylight;
};

std::optional<PosixZone> parse_posix_zone(std::string_view rule);
// The rule line of a TZif file of version 2 or later.
std::optional<std::string_view> tzif_footer(std::string_view file);
std::int32_t posix_offset_at(PosixZone const& zone, std::int64_t unix_seconds);

}
