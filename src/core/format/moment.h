// moment: instants, calendar dates and times of day, as apps pass dates (a number of
// milliseconds, an ISO 8601 text or a plain "YYYY-MM-DD") and as people read them.
// Instants and dates range over the years -9999 to 9999.
#pragma once

#include "core/format/zone.h"
#include "core/json.h"
#include "core/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zorv_core::format {

// Seconds and nanoseconds since 1970-01-01T00:00:00Z; the nanoseconds have the sign of
// the whole and lie within -999,999,999..999,999,999.
struct Instant {
    std::int64_t seconds = 0;
    std::int32_t nanos = 0;
    bool operator==(Instant const&) const = default;
};

struct CalendarDate {
    std::int16_t year = 1970;
    std::uint8_t month = 1;  // 1..12
    std::uint8_t day = 1;    // 1..31
    bool operator==(CalendarDate const&) const = default;
};

struct TimeOfDay {
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint32_t nanosecond = 0;
    bool operator==(TimeOfDay const&) const = default;
};

struct DateTime {
    CalendarDate date;
    TimeOfDay time;
    bool operator==(DateTime const&) const = default;
};

enum class Weekday : std::uint8_t { Monday = 1, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

struct Moment {
    std::variant<Instant, CalendarDate> value;

    // A number of milliseconds, or a text in one of the date forms; otherwise the refusal
    // "<value as JSON> is not a date: use a number of milliseconds or an ISO 8601 string".
    static Result<Moment, std::string> from_json(json::Value const& value);
    // A calendar date as it is; an instant's date in the zone.
    static CalendarDate date_in(Moment const& moment, Zone const& zone);

    bool operator==(Moment const&) const = default;
};

// The local date and time of an instant in a zone.
DateTime local_time(Instant instant, Zone const& zone);
// An RFC 3339 timestamp with its offset or "Z" ("2026-12-03T09:30:00+09:00"; seconds
// required, a fraction optional, "T", "t" or a space between date and time).
std::optional<Instant> parse_rfc3339(std::string_view text);
// The instant of a date and time taken as UTC.
Instant utc_instant(DateTime const& date_time);
Weekday weekday_of(CalendarDate date);
// Days from 1970-01-01 (negative before it).
std::int64_t day_number(CalendarDate date);

}
