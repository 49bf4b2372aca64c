/*
 * Words the distance between a moment and now as a short phrase. Instants are compared by elapsed
 * time while they are close, and by local calendar dates once they are about a day away; calendar
 * dates use the day comparison from the outset. Both paths end in the same wording helper, which
 * takes a count, a unit and a direction.
 */
#include "core/format/moment_text.h"

#include <cstdlib>

namespace zorv_core::format {

namespace {

// The values index the word tables in `worded`, so the order here and there must match.
enum class Unit : std::uint8_t { Minute, Hour, Day, Week, Month, Year };

struct Phrase {
    std::int64_t count = 0;
    Unit unit = Unit::Day;
    bool future = false;
};

std::string worded(Phrase const& p, Locale locale) {
    static constexpr std::array<std::string_view, 6> english{"minute", "hour", "day", "week", "month", "year"};
    static constexpr std::array<std::string_view, 6> japanese{"分", "時間", "日", "週間", "か月", "年"};
    auto const unit = static_cast<std::size_t>(p.unit);
    auto const n = std::to_string(p.count);
    if (locale == Locale::Japanese)
        return n + std::string(japanese[unit]) + (p.future ? "後" : "前");
    std::string const units = std::string(english[unit]) + (p.count == 1 ? "" : "s");
    return p.future ? "in " + n + " " + units : n + " " + units + " ago";
}

std::string_view named_day(int which, Locale locale) {
    bool const ja = locale == Locale::Japanese;
    if (which == 0)
        return ja ? "今日" : "today";
    return which < 0 ? (ja ? "昨日" : "yesterday") : (ja ? "明日" : "tomorrow");
}

// Whole months from the earlier to the later date, one less when the later day of the
// month is smaller.
std::int64_t whole_months(CalendarDate earlier, CalendarDate later) {
    std::int64_t months = 12 * (later.year - earlier.year) + (later.month - earlier.month);
    // The last month counts only once its day is reached: January 31 to March 1 is 2 - 1 = 1
    // month.
    return later.day < earlier.day ? months - 1 : months;
}

std::string relative_day(CalendarDate date, CalendarDate today, Locale locale) {
    std::int64_t const d = day_number(date) - day_number(today);
    if (d >= -1 && d <= 1)
        return std::string(named_day(static_cast<int>(d), locale));
    std::int64_t const days = std::llabs(d);
    // The sign is dropped from the count and kept here, since the phrase shows direction in words.
    bool const future = d >= 0;
    if (days <= 6)
        return worded({days, Unit::Day, future}, locale);
    if (days <= 29)
        return worded({days / 7, Unit::Week, future}, locale);
    auto const months = future ? whole_months(today, date) : whole_months(date, today);
    // The floor of 1 matters at the lower edge: January 1 to January 31 is 30 days but 0 whole
    // months.
    if (days <= 364)
        return worded({std::max<std::int64_t>(months, 1), Unit::Month, future}, locale);
    // 365 days can still be only 11 whole months, as from January 1 to December 31 of a leap year,
    // and 11 / 12 would give 0 years.
    return worded({std::max<std::int64_t>(months / 12, 1), Unit::Year, future}, locale);
}

}

std::string relative(Moment const& moment, Instant now, Locale locale, Zone const& zone) {
    auto const today = local_time(now, zone).date;
    auto const* instant = std::get_if<Instant>(&moment.value);
    if (!instant)
        return relative_day(std::get<CalendarDate>(moment.value), today, locale);

    // The 128-bit type is needed because a 64-bit count of nanoseconds holds only about 292 years.
    __int128 const delta = (static_cast<__int128>(instant->seconds) - now.seconds) * 1'000'000'000 + (instant->nanos - now.nanos);
    bool const future = delta >= 0;
    auto const s = static_cast<std::int64_t>((future ? delta : -delta) / 1'000'000'000);
    if (s < 45)
        return locale == Locale::Japanese ? "たった今" : "just now";
    // Adding half a unit rounds to the nearest one: 89 seconds is 1 minute, 90 seconds is 2.
    if (s < 2'700)
        return worded({(s + 30) / 60, Unit::Minute, future}, locale);
    auto const date = local_time(*instant, zone).date;
    // From 22 hours on, hours are used only within the same local date. Past this point the dates
    // differ, so an instant is never worded as "today".
    if (s < 79'200 || date == today)
        return worded({(s + 1'800) / 3'600, Unit::Hour, future}, locale);
    return relative_day(date, today, locale);
}

}
