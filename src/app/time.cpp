/*
 * Turns a moment into local calendar fields and builds the English text from them. The overloads
 * without a zone read the clock and local_zone() and call the ones that take both, which depend on
 * their arguments alone. Each of those checks the range first, so the helpers below can count on a
 * moment that is not negative.
 */
#include "app/time.h"

#include "core/clock.h"
#include "core/format/moment.h"
#include "runtime/options.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <string_view>

namespace zorv_mac::time {

using zorv_core::format::CalendarDate;
using zorv_core::format::DateTime;
using zorv_core::format::Zone;

namespace {

constexpr std::array<std::string_view, 12> month_names{"January", "February", "March",     "April",   "May",      "June",
                                                       "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> weekday_names{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

bool in_range(std::int64_t moment) { return moment >= 0 && moment <= max_moment; }

// Splits milliseconds into seconds and nanoseconds: 1500 gives 1 second and 500,000,000
// nanoseconds.
DateTime local(std::int64_t moment, Zone const& zone) {
    // Moments are never negative here, so plain division floors.
    zorv_core::format::Instant instant{moment / 1000, static_cast<std::int32_t>(moment % 1000 * 1'000'000)};
    return zorv_core::format::local_time(instant, zone);
}

std::int64_t now_ms() { return zorv_core::ms_since_epoch(std::chrono::system_clock::now()); }

// Months count from 1, so March, 3, reads index 2.
std::string month(CalendarDate date) { return std::string(month_names[date.month - 1]); }
std::string short_month(CalendarDate date) { return month(date).substr(0, 3); }

// "%H:%M"
std::string clock(DateTime const& at) {
    char text[8];
    std::snprintf(text, sizeof text, "%02u:%02u", unsigned(at.time.hour), unsigned(at.time.minute));
    return text;
}

// "<month> %-d", and ", %Y" when asked.
std::string month_day(std::string month, CalendarDate date, bool with_year) {
    auto text = month + " " + std::to_string(date.day);
    if (with_year)
        text += ", " + std::to_string(date.year);
    return text;
}

}

// Made at the first call and kept until the program ends, so a later change of the system's zone
// is not picked up.
Zone const& local_zone() {
    static Zone const zone = Zone::named(zorv_runtime::Options::system_zone()).value_or(Zone::utc());
    return zone;
}

std::string day_and_time(std::int64_t moment) { return day_and_time(moment, local_zone()); }
std::string day(std::int64_t moment) { return day(moment, now_ms(), local_zone()); }
std::string when(std::int64_t moment) { return when(moment, now_ms(), local_zone()); }

std::string day_and_time(std::int64_t moment, Zone const& zone) {
    if (!in_range(moment))
        return {};
    auto const at = local(moment, zone);
    return month_day(month(at.date), at.date, true) + ", " + clock(at);
}

std::string day(std::int64_t moment, std::int64_t now, Zone const& zone) {
    if (!in_range(moment))
        return {};
    auto const date = local(moment, zone).date;
    // The year is compared in the given zone, so around New Year the same moment can read with or
    // without its year depending on the zone.
    auto const today = local(std::max<std::int64_t>(now, 0), zone).date;
    return month_day(month(date), date, date.year != today.year);
}

std::string when(std::int64_t moment, std::int64_t now, Zone const& zone) {
    if (!in_range(moment))
        return {};
    now = std::max<std::int64_t>(now, 0);
    // A moment later than now skips the relative wording and is shown by its clock time or date.
    if (moment <= now) {
        auto const age = now - moment;
        if (age < 60'000)
            return "Just now";
        // Whole minutes, rounded down: an age of 754,000 ms gives "12 min ago". This comes before
        // the day check, so 23:50 seen at 00:10 reads "20 min ago", not "Yesterday".
        if (age < 3'600'000)
            return std::to_string(age / 60'000) + " min ago";
    }
    auto const at = local(moment, zone);
    auto const today = local(now, zone).date;
    // Counts calendar days, not spans of 24 hours: 22:00 seen at 01:00 is three hours old but one
    // day back.
    auto const days = zorv_core::format::day_number(today) - zorv_core::format::day_number(at.date);
    if (days == 0)
        return clock(at);
    if (days == 1)
        return "Yesterday";
    // Stops at six because a moment seven days back has today's weekday name. Days ahead are
    // negative and fall through to the date.
    if (days > 1 && days <= 6)
        return std::string(weekday_names[static_cast<int>(zorv_core::format::weekday_of(at.date)) - 1]);
    return month_day(short_month(at.date), at.date, at.date.year != today.year);
}

}
