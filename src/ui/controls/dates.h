// dates: civil dates and times of day for the date picker: the time-of-day grammar, the
// six-week month grid, moving a date by days, months, years or to its week's ends, the
// picker's digit typing, and the texts it reports. Dates run from 0001-01-01 to
// 9999-12-31, so every year reads as four digits.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zorv_core::format {
class Zone;
}

namespace zorv_ui::controls {

struct Day {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to the month's length
    auto operator<=>(Day const&) const = default;
};

struct TimeOfDay {
    std::uint8_t hour = 0;    // 0 to 23
    std::uint8_t minute = 0;  // 0 to 59
    bool operator==(TimeOfDay const&) const = default;

    // "H:M" with white space around it; whatever follows a second ":" is ignored. Each
    // piece is digits with an optional leading "+", at most 255.
    static std::optional<TimeOfDay> parse(std::string_view text);
};

namespace calendar {

struct Days { std::int32_t n = 0; };
struct Months { std::int32_t n = 0; };  // a day past the month's end becomes its last day
struct Years { std::int32_t n = 0; };   // 29 February becomes 28 February in a common year
struct StartOfWeek {};
struct EndOfWeek {};
using Step = std::variant<Days, Months, Years, StartOfWeek, EndOfWeek>;

bool supported(Day day);
// 1 Monday to 7 Sunday.
int iso_weekday(Day day);
// `day` moved; `day` itself when the result would leave the supported range.
Day moved(Day day, Step const& step, int first_weekday);

// Six rows of seven days starting on or before the first of `month`'s month on the
// first day of the week (1 Monday ... 7 Sunday).
using Grid = std::array<std::array<Day, 7>, 6>;
Grid weeks(Day month, int first_weekday);

}

namespace picker {

// The parts of a time, in focus order; the meridiem exists on a 12-hour clock only.
enum class Part : std::uint8_t { Hour = 0, Minute = 1, Meridiem = 2 };

struct Typed {
    Part part = Part::Hour;
    int digit = 0;
    bool operator==(Typed const&) const = default;
};

struct AfterKey {
    int hour = 0;
    int minute = 0;
    std::optional<Typed> typed;  // a first digit that waits for a second
    bool done = false;           // the part is complete and focus moves on
};

// A key typed into a part of a time at `hour`:`minute`; none when the key is not one the
// part takes (a digit for hour and minute, "a" or "p" for the meridiem).
std::optional<AfterKey> type_into(Part part, std::string_view key, std::optional<Typed> typed, int hour,
                                  int minute, bool twelve_hour);
// One step of a part up or down, wrapping; minutes wrap without moving the hour.
TimeOfDay stepped(Part part, bool up, int hour, int minute);

enum class Mode { Date, DateTime, Time };

struct DayAndTime {
    Day day;
    int hour = 0, minute = 0, second = 0;
    std::uint32_t nanosecond = 0;
    bool operator==(DayAndTime const&) const = default;
};
// The value as a picker understands it; monostate for none or an unreadable text.
using Chosen = std::variant<std::monostate, Day, DayAndTime, TimeOfDay>;

// The caller's value text read for `mode` in `zone`: a day, or an instant (date-times
// without an offset are UTC) taken to the zone's date and clock.
Chosen chosen(Mode mode, std::optional<std::string_view> text, zorv_core::format::Zone const& zone);
// The text a picker reports for a value: "YYYY-MM-DD", "HH:MM", or the instant of the
// local date and time as "YYYY-MM-DDTHH:MM:SSZ"; none for no value or an instant
// beyond the supported years.
std::optional<std::string> report_text(Chosen const& value, zorv_core::format::Zone const& zone);

// The calendar's lasting state: the month shown, the keyboard's day, a waiting digit.
struct Calendar {
    Day month;        // always the first of a month
    Day highlighted;
    std::optional<Typed> typed;
};

struct Limits {
    std::optional<Day> min, max;
};
// Whether a day lies within the limits, both ends included.
bool within(Limits const& limits, Day day);

// Opening: the value's day (else today) brought into the limits, shown and highlighted.
void open(Calendar& calendar, Chosen const& value, Day today, Limits const& limits);
// Another month; the highlight stays where it is.
void show_month(Calendar& calendar, int months);
// The highlight moved, kept within the limits (min winning when they cross), and shown.
void highlight(Calendar& calendar, calendar::Step const& step, int first_weekday, Limits const& limits);

struct Picked {
    Chosen report;  // monostate: nothing to report
    bool close = false;
};
// A day picked: a day outside the limits does nothing; with a time the day keeps the
// value's time of day and the popover stays open.
Picked pick_day(Calendar& calendar, Mode mode, Chosen const& value, Day day, Limits const& limits);
// The value with a new time of day, on the value's day or else the highlighted one.
Chosen set_time(Mode mode, Chosen const& value, Day highlighted, int hour, int minute);
// The value's hour and minute, 0 and 0 without a time.
TimeOfDay time_of(Chosen const& value);

// "YYYY-MM-DD" and "HH:MM".
std::string iso_day(Day day);
std::string clock(TimeOfDay time);

// Seconds since 1970 of a civil date and time in `zone`: a time in a gap of the zone's
// clock takes the offset in force before the gap (so it lands later), a time that occurs
// twice the earlier instant. None when the date is out of range.
std::optional<std::int64_t> instant(Day day, int hour, int minute, int second, zorv_core::format::Zone const& zone);
// "YYYY-MM-DDTHH:MM:SSZ"; none outside the supported years.
std::optional<std::string> utc_text(std::int64_t unix_seconds);

}

}
