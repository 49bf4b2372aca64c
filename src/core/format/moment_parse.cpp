/*
 * Parses date texts by moving a cursor through them with one small reader per piece, each
 * returning nothing at the first mismatch. parse_moment tries a plain date, then a timestamp with
 * an offset, then the forms without one. A failed attempt may leave its cursor midway, so each
 * attempt starts a new one. An attempt succeeds only if it consumes the whole text, and instants
 * must also pass the range check.
 */
#include "core/format/moment_parse.h"

#include <date/date.h>

namespace zorv_core::format {

namespace {

// A cursor over the text; every reader consumes only on success.
struct Cursor {
    std::string_view text;
    std::size_t at = 0;

    bool done() const { return at == text.size(); }
    bool take(char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    bool take_any(std::string_view chars) {
        if (at < text.size() && chars.find(text[at]) != std::string_view::npos) {
            ++at;
            return true;
        }
        return false;
    }
    // Only counts the digits ahead and leaves the cursor in place, so callers can judge the length
    // before consuming.
    std::size_t digit_run() const {
        std::size_t n = 0;
        while (at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9')
            ++n;
        return n;
    }
    // Exactly `count` digits.
    std::optional<int> number(std::size_t count) {
        // A longer run is no failure here: number(2) on "123" takes 12 and leaves the 3 for the
        // next reader.
        if (digit_run() < count)
            return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value = value * 10 + (text[at + i] - '0');
        at += count;
        return value;
    }
};

// %Y: a sign when the year needs one, then at least four digits; RFC 3339 takes exactly
// four and no sign.
std::optional<int> year(Cursor& c, bool with_sign) {
    bool const negative = with_sign && c.take('-');
    if (!negative && with_sign)
        c.take('+');
    auto const run = c.digit_run();
    // With a sign allowed, up to six digits pass, but the value is still capped: "002026" reads as
    // 2026, while "12026" is refused below.
    if (run < 4 || run > (with_sign ? 6 : 4))
        return std::nullopt;
    auto value = c.number(run);
    if (!value || *value > 9999)
        return std::nullopt;
    return negative ? -*value : *value;
}

std::optional<CalendarDate> calendar_date(Cursor& c, bool with_sign) {
    auto y = year(c, with_sign);
    if (!y || !c.take('-'))
        return std::nullopt;
    auto m = c.number(2);
    if (!m || !c.take('-'))
        return std::nullopt;
    auto d = c.number(2);
    if (!d)
        return std::nullopt;
    date::year_month_day const ymd{date::year{*y}, date::month(static_cast<unsigned>(*m)), date::day(static_cast<unsigned>(*d))};
    // The two-digit readers let through anything from 00 to 99; this check refuses month 13, day 0
    // and dates such as 2026-02-29, as 2026 is no leap year.
    if (!ymd.ok())
        return std::nullopt;
    return CalendarDate{static_cast<std::int16_t>(*y), static_cast<std::uint8_t>(*m), static_cast<std::uint8_t>(*d)};
}

// "." and one or more digits; digits past the ninth are read and dropped.
std::optional<std::uint32_t> fraction(Cursor& c) {
    // No point at all means zero nanoseconds; an empty result is kept for a point without digits,
    // so "09:30:00." is refused.
    if (!c.take('.'))
        return 0u;
    auto const run = c.digit_run();
    if (run == 0)
        return std::nullopt;
    std::uint32_t nanos = 0;
    // Pads a short fraction with zeros to nine places: ".5" gives 500,000,000 and ".123" gives
    // 123,000,000.
    for (std::size_t i = 0; i < 9; ++i)
        nanos = nanos * 10 + (i < run ? static_cast<std::uint32_t>(c.text[c.at + i] - '0') : 0);
    // Steps over the whole run, dropped digits included, so the offset or the end of the text
    // comes next.
    c.at += run;
    return nanos;
}

struct HoursAndMinutes {
    int hours = 0;
    int minutes = 0;
};

// "HH:MM", hours below 24 and minutes below 60.
std::optional<HoursAndMinutes> hours_and_minutes(Cursor& c) {
    auto h = c.number(2);
    if (!h || *h > 23 || !c.take(':'))
        return std::nullopt;
    auto m = c.number(2);
    if (!m || *m > 59)
        return std::nullopt;
    return HoursAndMinutes{*h, *m};
}

// HH:MM, then :SS and an optional fraction when `seconds` asks for them.
enum class Seconds { None, Required };

std::optional<TimeOfDay> time_of_day(Cursor& c, Seconds seconds) {
    auto hm = hours_and_minutes(c);
    if (!hm)
        return std::nullopt;
    TimeOfDay time{static_cast<std::uint8_t>(hm->hours), static_cast<std::uint8_t>(hm->minutes), 0, 0};
    // Stops after the minutes even if ":SS" follows; the caller's done() check then rejects the
    // leftover.
    if (seconds == Seconds::None)
        return time;
    if (!c.take(':'))
        return std::nullopt;
    auto s = c.number(2);
    // A leap second written as 60 is refused.
    if (!s || *s > 59)
        return std::nullopt;
    auto f = fraction(c);
    if (!f)
        return std::nullopt;
    time.second = static_cast<std::uint8_t>(*s);
    time.nanosecond = *f;
    return time;
}

// "Z", or "+HH:MM" / "-HH:MM": seconds east of UTC.
std::optional<std::int32_t> utc_offset(Cursor& c) {
    if (c.take_any("Zz"))
        return 0;
    bool const negative = c.take('-');
    if (!negative && !c.take('+'))
        return std::nullopt;
    auto hm = hours_and_minutes(c);
    if (!hm)
        return std::nullopt;
    std::int32_t const offset = hm->hours * 3600 + hm->minutes * 60;
    // The sign covers hours and minutes together: "-03:30" gives -12,600 and "+09:00" gives
    // 32,400.
    return negative ? -offset : offset;
}

std::optional<Moment> in_range(Instant instant) {
    if (!is_in_range(instant))
        return std::nullopt;
    return Moment{instant};
}

std::optional<Moment> plain_date(std::string_view text) {
    Cursor c{text};
    auto date = calendar_date(c, true);
    // Without the end check, "2026-12-03T09:30" would be taken as a plain date and lose its time.
    if (!date || !c.done())
        return std::nullopt;
    return Moment{*date};
}

std::optional<Moment> rfc3339(std::string_view text) {
    Cursor c{text};
    auto date = calendar_date(c, false);
    if (!date || !c.take_any("Tt "))
        return std::nullopt;
    auto time = time_of_day(c, Seconds::Required);
    if (!time)
        return std::nullopt;
    auto offset = utc_offset(c);
    if (!offset || !c.done())
        return std::nullopt;
    // Whole seconds first, so that the offset moves them before the fraction is signed.
    auto const whole = utc_instant(DateTime{*date, TimeOfDay{time->hour, time->minute, time->second, 0}}).seconds;
    // Local time minus the offset is UTC: 09:30 at +09:00 becomes 00:30. The shift can also leave
    // the supported years, so 9999-12-31T23:30:00-01:00 is refused although its date is valid.
    return in_range(instant_from(whole - *offset, time->nanosecond));
}

// The four forms without an offset, taken as UTC.
std::optional<Moment> naive(std::string_view text) {
    // Tries each separator without and then with seconds. For "2026-12-03 09:30:15" the first try
    // stops after 09:30 with text left over, and the second, on a new cursor, reads it all.
    for (char separator : {' ', 'T'}) {
        for (auto seconds : {Seconds::None, Seconds::Required}) {
            Cursor c{text};
            auto date = calendar_date(c, true);
            if (!date || !c.take(separator))
                continue;
            auto time = time_of_day(c, seconds);
            if (time && c.done())
                return in_range(utc_instant(DateTime{*date, *time}));
        }
    }
    return std::nullopt;
}

}

// No text fits two of these forms, since they differ in having a time and an offset. A date alone
// stays a CalendarDate, while a text with a time becomes an Instant.
std::optional<Moment> parse_moment(std::string_view text) {
    if (auto moment = plain_date(text))
        return moment;
    if (auto moment = rfc3339(text))
        return moment;
    return naive(text);
}

std::optional<Instant> parse_rfc3339(std::string_view text) {
    auto moment = rfc3339(text);
    if (!moment)
        return std::nullopt;
    // The get cannot fail, because rfc3339 builds its moments only from an Instant.
    return std::get<Instant>(moment->value);
}

}
