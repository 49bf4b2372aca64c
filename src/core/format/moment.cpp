/*
 * Converts between instants, calendar dates and local times, and turns JSON values into moments.
 * Strings go to parse_moment, numbers are taken as milliseconds, and both paths refuse instants
 * outside the supported years. Calendar arithmetic runs on day counts from the date library, the
 * rest on whole seconds. An instant's nanoseconds share the sign of the whole, so code that needs
 * a day or a clock time first rounds down to a second, and instant_from goes back the other way.
 */
#include "core/format/moment.h"

#include "core/format/moment_parse.h"

#include <date/date.h>

#include <cmath>

namespace zorv_core::format {

namespace {

constexpr std::int64_t nanos_per_second = 1'000'000'000;
constexpr std::int64_t seconds_per_day = 86'400;

// C++ division rounds toward zero, so one is taken off when there is a remainder and the signs
// differ: -1 second over 86,400 gives day -1, not day 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

CalendarDate date_of_day(std::int64_t day) {
    date::year_month_day const ymd{date::sys_days{date::days{day}}};
    return CalendarDate{static_cast<std::int16_t>(int(ymd.year())), static_cast<std::uint8_t>(unsigned(ymd.month())),
                        static_cast<std::uint8_t>(unsigned(ymd.day()))};
}

// The whole seconds of an instant, rounded down (toward the past).
std::int64_t floor_seconds(Instant instant) { return instant.seconds - (instant.nanos < 0 ? 1 : 0); }

std::string refusal(json::Value const& value) {
    return json::compact(value) + " is not a date: use a number of milliseconds or an ISO 8601 string";
}

// Milliseconds as JSON gives them; the part below a millisecond becomes nanoseconds.
std::optional<Instant> instant_of_milliseconds(json::Value const& value) {
    // 128 bits, because a large 64-bit count of milliseconds times a million overflows 64 bits.
    __int128 nanos = 0;
    if (auto const* i = std::get_if<std::int64_t>(&value.data)) {
        nanos = static_cast<__int128>(*i) * 1'000'000;
    } else if (auto const* u = std::get_if<std::uint64_t>(&value.data)) {
        nanos = static_cast<__int128>(*u) * 1'000'000;
    } else {
        double const x = std::get<double>(value.data);
        double const whole = std::floor(x);
        // The test is negated so that NaN, for which every comparison is false, is refused too.
        if (!(std::fabs(whole) < 1e15))  // far beyond the supported years; keeps the casts defined
            return std::nullopt;
        // The floor leaves a fraction that is never negative, so the parts add up: -0.5 ms is
        // -1,000,000 + 500,000 = -500,000 ns.
        nanos = static_cast<__int128>(static_cast<std::int64_t>(whole)) * 1'000'000 +
                static_cast<std::int64_t>(std::round((x - whole) * 1'000'000.0));
    }
    // Quotient and remainder both take the sign of the total, as Instant requires: -1,500 ms
    // becomes -1 second and -500,000,000 ns.
    Instant instant{static_cast<std::int64_t>(nanos / nanos_per_second), static_cast<std::int32_t>(nanos % nanos_per_second)};
    if (!is_in_range(instant))
        return std::nullopt;
    return instant;
}

}

std::int64_t day_number(CalendarDate d) {
    date::year_month_day const ymd{date::year{d.year}, date::month{d.month}, date::day{d.day}};
    return date::sys_days{ymd}.time_since_epoch().count();
}

Weekday weekday_of(CalendarDate date) {
    date::weekday const w{date::sys_days{date::days{day_number(date)}}};
    // The ISO encoding runs from Monday 1 to Sunday 7, the same values as the enumeration, so the
    // cast is direct.
    return static_cast<Weekday>(w.iso_encoding());
}

// Shifts the instant by the zone's offset, then splits it into day and time of day. In UTC, half a
// second before 1970 is {0, -500,000,000}: it floors to second -1, which is day -1 and second
// 86,399 of it, and the nanoseconds become 500,000,000, giving 23:59:59.5 on 1969-12-31.
DateTime local_time(Instant instant, Zone const& zone) {
    std::int64_t const whole = floor_seconds(instant);
    std::int64_t const local = whole + zone.offset_at(whole);
    std::int64_t const day = floor_div(local, seconds_per_day);
    std::int64_t const in_day = local - day * seconds_per_day;
    auto const nanos = instant.nanos < 0 ? instant.nanos + nanos_per_second : instant.nanos;
    TimeOfDay time{static_cast<std::uint8_t>(in_day / 3600), static_cast<std::uint8_t>(in_day / 60 % 60),
                   static_cast<std::uint8_t>(in_day % 60), static_cast<std::uint32_t>(nanos)};
    return DateTime{date_of_day(day), time};
}

Instant instant_from(std::int64_t whole, std::uint32_t nanos) {
    // Expects nanoseconds counted forward from the whole second: -2 and 250,000,000 mean -1.75 s
    // and become {-1, -750,000,000}.
    if (whole < 0 && nanos > 0)  // the nanoseconds take the sign of the whole
        return Instant{whole + 1, static_cast<std::int32_t>(nanos) - static_cast<std::int32_t>(nanos_per_second)};
    return Instant{whole, static_cast<std::int32_t>(nanos)};
}

Instant utc_instant(DateTime const& dt) {
    std::int64_t const whole = day_number(dt.date) * seconds_per_day + dt.time.hour * 3600 + dt.time.minute * 60 + dt.time.second;
    return instant_from(whole, dt.time.nanosecond);
}

bool is_in_range(Instant instant) {
    static std::int64_t const first = day_number(CalendarDate{-9999, 1, 1}) * seconds_per_day;
    static std::int64_t const last = day_number(CalendarDate{9999, 12, 31}) * seconds_per_day + seconds_per_day - 1;
    // Rounding down matters at the lower end: an instant one nanosecond before the first second
    // floors to the second before it and is out of range.
    std::int64_t const whole = floor_seconds(instant);
    return whole >= first && whole <= last;
}

Result<Moment, std::string> Moment::from_json(json::Value const& value) {
    if (auto const* text = value.string()) {
        if (auto moment = parse_moment(*text))
            return *moment;
        return make_unexpected(refusal(value));
    }
    bool const is_number = std::holds_alternative<std::int64_t>(value.data) ||
                           std::holds_alternative<std::uint64_t>(value.data) || std::holds_alternative<double>(value.data);
    // Must come before instant_of_milliseconds, whose last branch takes the value for a double and
    // would throw on any other type.
    if (!is_number)
        return make_unexpected(refusal(value));
    if (auto instant = instant_of_milliseconds(value))
        return Moment{*instant};
    return make_unexpected(refusal(value));
}

CalendarDate Moment::date_in(Moment const& moment, Zone const& zone) {
    // A plain date belongs to no zone, so it is returned unshifted.
    if (auto const* date = std::get_if<CalendarDate>(&moment.value))
        return *date;
    return local_time(std::get<Instant>(moment.value), zone).date;
}

}
