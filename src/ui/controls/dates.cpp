/*
 * Does the picker's date and time work as plain functions, whose only lasting state is the
 * Calendar passed in by the caller. A text goes through chosen to become a day, a time or both.
 * pick_day and set_time build a new value from that, and report_text writes it out, passing
 * through instant and utc_text when a day has a time. Moves of the highlight and of the month
 * shown both go through calendar::moved, which gives back the old day when the new one would be
 * out of range.
 */
#include "ui/controls/dates.h"

#include "core/format/moment.h"
#include "core/format/zone.h"
#include "core/white_space.h"

#include <date/date.h>

#include <chrono>
#include <cstdio>

namespace zorv_ui::controls {

namespace {

using std::chrono::days;
using std::chrono::seconds;

Day from_sys(::date::sys_days d) {
    ::date::year_month_day const ymd{d};
    return Day{int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

::date::year_month_day ymd_of(Day d) {
    // Builds the date without checking it, so 30 February passes through here and is refused by
    // ok() in supported.
    return ::date::year{d.year} / ::date::month{unsigned(d.month)} / ::date::day{unsigned(d.day)};
}

// Digits with an optional leading "+", at most 255.
std::optional<int> time_piece(std::string_view piece) {
    // One plus is dropped at most, so "+" alone ends up empty and is refused, and "++5" fails on
    // its second plus.
    if (!piece.empty() && piece.front() == '+')
        piece.remove_prefix(1);
    if (piece.empty())
        return std::nullopt;
    int value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Testing after each digit also keeps the sum small: it never exceeds 2559, so a long run
        // of digits cannot overflow.
        if (value > 255)
            return std::nullopt;
    }
    return value;
}

}

std::optional<TimeOfDay> TimeOfDay::parse(std::string_view text) {
    text = zorv_core::white_space::trimmed(text);
    auto const colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    auto minute_piece = text.substr(colon + 1);
    // Without a second colon find gives npos and the whole piece stays. "9:05:30" leaves "05".
    minute_piece = minute_piece.substr(0, minute_piece.find(':'));
    auto const hour = time_piece(text.substr(0, colon));
    auto const minute = time_piece(minute_piece);
    // time_piece lets through up to 255, so the clock's own ranges are checked here: "24:00" and
    // "9:60" give none.
    if (!hour || !minute || *hour >= 24 || *minute >= 60)
        return std::nullopt;
    return TimeOfDay{std::uint8_t(*hour), std::uint8_t(*minute)};
}

namespace calendar {

bool supported(Day day) {
    return day.year >= 1 && day.year <= 9999 && ymd_of(day).ok();
}

// Day numbers since 1970 of the first and last supported days.
static std::int64_t const first_day = ::date::sys_days{::date::year{1} / 1 / 1}.time_since_epoch().count();
static std::int64_t const last_day = ::date::sys_days{::date::year{9999} / 12 / 31}.time_since_epoch().count();

int iso_weekday(Day day) { return int(::date::weekday{::date::sys_days{ymd_of(day)}}.iso_encoding()); }

Day moved(Day day, Step const& step, int first_weekday) {
    // The steps below need a real date to count from, so an impossible one is handed back
    // untouched.
    if (!supported(day))
        return day;
    auto const ymd = ymd_of(day);
    std::optional<Day> out;
    // Month and year steps keep the day number, which the new month may lack: 31 January 2024 plus
    // one month is first 31 February, then 29 February.
    auto const clamped = [](::date::year_month_day moved) {
        if (!moved.ok())
            moved = moved.year() / moved.month() / ::date::last;
        return Day{int(moved.year()), int(unsigned(moved.month())), int(unsigned(moved.day()))};
    };
    // Days since the week began, 0 to 6. The added 7 is needed because % can be negative: a
    // Wednesday (3) in a week starting on Sunday (7) gives -4, then 3.
    auto const week_offset = [&] { return ((iso_weekday(day) - first_weekday) % 7 + 7) % 7; };
    // Counts are checked in 64 bits first, so a huge count cannot wrap the library's types.
    std::int64_t const day_number = ::date::sys_days{ymd}.time_since_epoch().count();
    // Months counted in one row, so January of year 1 is 12 and December 9999 is 9999 * 12 + 11,
    // the two bounds tested for a Months step.
    std::int64_t const month_number = std::int64_t(day.year) * 12 + day.month - 1;
    if (auto const* s = std::get_if<Days>(&step)) {
        if (day_number + s->n < first_day || day_number + s->n > last_day)
            return day;
        out = from_sys(::date::sys_days{ymd} + days{s->n});
    } else if (auto const* s = std::get_if<Months>(&step)) {
        if (month_number + s->n < 12 || month_number + s->n > 9999 * 12 + 11)
            return day;
        out = clamped(ymd + ::date::months{s->n});
    } else if (auto const* s = std::get_if<Years>(&step)) {
        if (std::int64_t(day.year) + s->n < 1 || std::int64_t(day.year) + s->n > 9999)
            return day;
        out = clamped(ymd + ::date::years{s->n});
    }
    else if (std::holds_alternative<StartOfWeek>(step))
        out = from_sys(::date::sys_days{ymd} - days{week_offset()});
    else
        out = from_sys(::date::sys_days{ymd} + days{6 - week_offset()});
    // The week steps have no range check of their own and rely on this one. 0001-01-01 is a
    // Monday, so with Sunday first its week starts in year 0 and the day stays as it was.
    return supported(*out) ? *out : day;
}

Grid weeks(Day month, int first_weekday) {
    Day const first{month.year, month.month, 1};
    // Cells needed before the first of the month. 1 May 2024 is a Wednesday, so with Sunday first
    // this is 3 and the grid starts on 28 April. At most 6 such cells and 31 days make 37, which
    // fits in the 42.
    auto const g = ((iso_weekday(first) - first_weekday) % 7 + 7) % 7;
    auto start = ::date::sys_days{ymd_of(first)} - days{g};
    // Only January of year 1 can reach back too far; its grid then starts on the 1st, whatever
    // weekday that is.
    if (!supported(from_sys(start)))
        start = ::date::sys_days{ymd_of(first)};
    Grid grid;
    for (int k = 0; k < 42; ++k) {
        auto const d = from_sys(start + days{k});
        // Cells past 9999-12-31 repeat the grid's first day, so that no cell holds an unsupported
        // date.
        grid[std::size_t(k / 7)][std::size_t(k % 7)] = supported(d) ? d : from_sys(start);
    }
    return grid;
}

}

namespace picker {

// Changes nothing itself: the caller has to keep the returned waiting digit and pass it in with
// the next key, or two-digit entry cannot work.
std::optional<AfterKey> type_into(Part part, std::string_view key, std::optional<Typed> typed, int hour,
                                  int minute, bool twelve_hour) {
    AfterKey after{hour, minute, typed, false};
    if (part == Part::Meridiem) {
        // Only the half of the day changes: "a" turns 15 into 3 and leaves 9 alone. The waiting
        // digit is passed on as it came, and done stays false.
        if (key == "a")
            after.hour = hour < 12 ? hour : hour - 12;
        else if (key == "p")
            after.hour = hour >= 12 ? hour : hour + 12;
        else
            return std::nullopt;
        return after;
    }
    auto const digit = time_piece(key);
    if (!digit || *digit > 9)
        return std::nullopt;
    int const d = *digit;
    // A digit waiting in another part is ignored, so typing in a new part starts afresh.
    bool const first = typed && typed->part == part;
    int const two = first ? typed->digit * 10 + d : d;
    if (part == Part::Minute) {
        // 4 then 5 gives 45. A first digit above 5 cannot start a minute, so 7 means 07 and
        // completes the part at once.
        after.minute = first ? two : d;
        after.done = first || d > 5;
    } else if (!twelve_hour) {
        // 1 then 9 gives 19. 2 then 5 would be 25, so the 5 replaces the 2 as the hour, and being
        // above 2 it also completes the part.
        if (first && two < 24) {
            after.hour = two;
            after.done = true;
        } else {
            after.hour = d;
            after.done = d > 2;
        }
    } else {
        // The typed hour stays in the current half of the day; only the meridiem part switches it.
        int const half = hour < 12 ? 0 : 12;
        // 12 is the zero hour of its half: 1 then 2 gives 0 in the morning and 12 in the
        // afternoon.
        if (first && two >= 1 && two <= 12) {
            after.hour = half + (two == 12 ? 0 : two);
            after.done = true;
        } else {
            // Only 0 and 1 can start a two-digit hour here. A 0 leaves the hour alone and waits,
            // since no hour reads 0 on this clock; 0 then 9 gives 9. 1 then 5 is too large, so the
            // 5 stands alone.
            after.done = d > 1;
            if (d == 1)
                after.hour = half + 1;
            else if (d >= 2)
                after.hour = half + d;
        }
    }
    after.typed = after.done ? std::nullopt : std::optional<Typed>(Typed{part, d});
    return after;
}

// Adding 23 or 59 steps back by one without going negative. The meridiem has two states, so up and
// down both add 12. The hour runs over all 24, so a step up from 11 also turns morning into
// afternoon.
TimeOfDay stepped(Part part, bool up, int hour, int minute) {
    if (part == Part::Hour)
        hour = (hour + (up ? 1 : 23)) % 24;
    else if (part == Part::Minute)
        minute = (minute + (up ? 1 : 59)) % 60;
    else
        hour = (hour + 12) % 24;
    return TimeOfDay{std::uint8_t(hour), std::uint8_t(minute)};
}

std::string iso_day(Day day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
    return text;
}

std::string clock(TimeOfDay time) {
    // Two 8-bit numbers print as "255:255" at the longest, which with the ending zero fills the 8
    // bytes exactly.
    char text[8];
    std::snprintf(text, sizeof text, "%02u:%02u", unsigned(time.hour), unsigned(time.minute));
    return text;
}

std::optional<std::int64_t> instant(Day day, int hour, int minute, int second, zorv_core::format::Zone const& zone) {
    if (!calendar::supported(day))
        return std::nullopt;
    // The local time read as if it were UTC; the instant is that minus the offset.
    std::int64_t const local = std::chrono::duration_cast<seconds>(::date::sys_days{ymd_of(day)}.time_since_epoch()).count() +
                               hour * 3600 + minute * 60 + second;
    // Offsets a day either side cover every transition the database knows, the skipped
    // days included.
    std::int32_t const before = zone.offset_at(local - 86400);
    std::int32_t const after = zone.offset_at(local + 86400);
    std::optional<std::int64_t> found;
    for (std::int32_t offset : {before, after}) {
        std::int64_t const u = local - offset;
        // An offset counts only if the zone really uses it at the instant it leads to. When clocks
        // go back from +2 h to +1 h, 02:30 fits both 00:30 and 01:30 UTC, and the earlier is kept.
        // When they go forward from +1 h to +2 h at 02:00, neither fits, and 02:30 becomes 01:30
        // UTC, which reads 03:30.
        if (zone.offset_at(u) == offset && (!found || u < *found))
            found = u;
    }
    // In a gap no instant has this local time: the offset before the gap moves it later.
    return found ? *found : local - before;
}

std::optional<std::string> utc_text(std::int64_t unix_seconds) {
    ::date::sys_seconds const at{seconds{unix_seconds}};
    // floor rounds towards the past, so times before 1970 work too: -1 gives 1969-12-31 and
    // 23:59:59, not a negative time of day.
    auto const day_start = ::date::floor<days>(at);
    auto const day = from_sys(day_start);
    if (day.year < 1 || day.year > 9999)
        return std::nullopt;
    ::date::hh_mm_ss const time{at - day_start};
    char text[40];
    std::snprintf(text, sizeof text, "%sT%02d:%02d:%02dZ", iso_day(day).c_str(), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return text;
}

Chosen chosen(Mode mode, std::optional<std::string_view> text, zorv_core::format::Zone const& zone) {
    namespace format = zorv_core::format;
    if (!text)
        return std::monostate{};
    // A time of day is read as it stands; the zone plays no part in this mode.
    if (mode == Mode::Time) {
        if (auto const time = TimeOfDay::parse(*text))
            return *time;
        return std::monostate{};
    }
    auto const moment = format::Moment::from_json(zorv_core::json::Value(*text));
    if (!moment)
        return std::monostate{};
    auto const day_of = [](format::CalendarDate d) { return Day{d.year, d.month, d.day}; };
    if (mode == Mode::Date) {
        auto const day = day_of(format::Moment::date_in(*moment, zone));
        return calendar::supported(day) ? Chosen{day} : Chosen{std::monostate{}};
    }
    DayAndTime out;
    // A date without a time is not shifted by the zone: it keeps its day and starts at 00:00:00.
    if (auto const* date = std::get_if<format::CalendarDate>(&moment->value)) {
        out.day = day_of(*date);
    } else {
        auto const local = format::local_time(std::get<format::Instant>(moment->value), zone);
        out = DayAndTime{day_of(local.date), local.time.hour, local.time.minute, local.time.second,
                         local.time.nanosecond};
    }
    // Checked after the zone is applied, because the shift can carry an instant near either end of
    // the range out of it.
    return calendar::supported(out.day) ? Chosen{out} : Chosen{std::monostate{}};
}

std::optional<std::string> report_text(Chosen const& value, zorv_core::format::Zone const& zone) {
    if (auto const* day = std::get_if<Day>(&value))
        return iso_day(*day);
    if (auto const* time = std::get_if<TimeOfDay>(&value))
        return clock(*time);
    auto const* both = std::get_if<DayAndTime>(&value);
    if (!both)
        return std::nullopt;
    auto const at = instant(both->day, both->hour, both->minute, both->second, zone);
    if (!at)
        return std::nullopt;
    auto text = utc_text(*at);
    if (text && both->nanosecond != 0) {
        // Fractions appear only when present, without trailing zeros.
        char fraction[16];
        std::snprintf(fraction, sizeof fraction, ".%09u", unsigned(both->nanosecond));
        std::string digits(fraction);
        // Stops at a digit other than 0, which exists because zero nanoseconds never get here.
        // 5000000 gives ".005000000", then ".005".
        while (digits.back() == '0')
            digits.pop_back();
        // Goes in just before the closing "Z".
        text->insert(text->size() - 1, digits);
    }
    return text;
}

namespace {

Day clamp_min_wins(Day d, Limits const& limits) {
    // The order makes min win: with max on the 5th and min on the 10th, the 7th first becomes the
    // 5th, then the 10th.
    if (limits.max && d > *limits.max)
        d = *limits.max;
    if (limits.min && d < *limits.min)
        d = *limits.min;
    return d;
}

// None for an empty value or a bare time; open then falls back to today, and set_time to the
// highlighted day.
std::optional<Day> day_of_value(Chosen const& value) {
    if (auto const* d = std::get_if<Day>(&value))
        return *d;
    if (auto const* both = std::get_if<DayAndTime>(&value))
        return both->day;
    return std::nullopt;
}

}

void open(Calendar& calendar, Chosen const& value, Day today, Limits const& limits) {
    Day d = day_of_value(value).value_or(today);
    if (limits.min && d < *limits.min)
        d = *limits.min;
    else if (limits.max && d > *limits.max)
        d = *limits.max;
    calendar.month = Day{d.year, d.month, 1};
    calendar.highlighted = d;
    // A digit left from an earlier opening would otherwise join the first one typed now.
    calendar.typed.reset();
}

void show_month(Calendar& calendar, int months) {
    // The month shown is the first of a month, so no move has to shorten it. A Months step does
    // not use the first weekday, so the 7 has no effect.
    calendar.month = calendar::moved(calendar.month, calendar::Months{months}, 7);
}

void highlight(Calendar& calendar, calendar::Step const& step, int first_weekday, Limits const& limits) {
    Day const d = clamp_min_wins(calendar::moved(calendar.highlighted, step, first_weekday), limits);
    calendar.highlighted = d;
    // The month follows the highlight, so a step over a month's end also turns the page.
    calendar.month = Day{d.year, d.month, 1};
}

TimeOfDay time_of(Chosen const& value) {
    if (auto const* both = std::get_if<DayAndTime>(&value))
        return TimeOfDay{std::uint8_t(both->hour), std::uint8_t(both->minute)};
    if (auto const* time = std::get_if<TimeOfDay>(&value))
        return *time;
    return {};
}

bool within(Limits const& limits, Day day) { return !(limits.min && day < *limits.min) && !(limits.max && day > *limits.max); }

Picked pick_day(Calendar& calendar, Mode mode, Chosen const& value, Day day, Limits const& limits) {
    if (!within(limits, day))
        return {};
    Chosen report = day;
    bool close = true;
    if (mode == Mode::DateTime) {
        // The popover stays open in this mode, so the highlight has to follow the pick; set_time
        // also falls back on it while there is no value.
        calendar.highlighted = day;
        auto const time = time_of(value);
        // Seconds and fractions are dropped. Picking the same day again for a value at 10:20:30
        // therefore gives 10:20:00, which differs and is reported.
        report = DayAndTime{day, time.hour, time.minute, 0, 0};
        close = false;
    }
    // Picking the value already held reports nothing, yet in the date mode it still closes the
    // popover.
    return {report == value ? Chosen{std::monostate{}} : report, close};
}

Chosen set_time(Mode mode, Chosen const& value, Day highlighted, int hour, int minute) {
    if (mode == Mode::Time)
        return TimeOfDay{std::uint8_t(hour), std::uint8_t(minute)};
    // With no value yet, setting a time also chooses the highlighted day. Seconds start again from
    // 0, as in pick_day.
    return DayAndTime{day_of_value(value).value_or(highlighted), hour, minute, 0, 0};
}

}

}
