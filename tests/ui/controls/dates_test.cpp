/*
 * Tests the date and time logic behind the date picker without opening a window. Several tests
 * walk a table of cases, and two of them take reference rows from included .inc files. Text goes
 * through chosen() to a Chosen, which open, pick_day and set_time work on, and report_text turns
 * it back into text. Steps that carry state, such as half-typed digits or an open Calendar, depend
 * on the order they are written in.
 */
#include "ui/controls/dates.h"

#include "core/format/zone.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zorv_ui::controls::Day;
using zorv_ui::controls::TimeOfDay;
namespace calendar = zorv_ui::controls::calendar;
namespace picker = zorv_ui::controls::picker;

std::string text(Day d) { return picker::iso_day(d); }

// Blanks are dropped at the two ends but not around the colon, a leading plus is accepted, and
// whatever follows a second colon is ignored, so 23:59:xx reads as 23:59. Extra zeros do no harm
// (0009:0005 is 9:05), yet 256:00 has to fail rather than wrap round to hour 0 in a byte.
TEST(TimeOfDay, Parses) {
    struct Case {
        char const* text;
        std::optional<TimeOfDay> time;
    } const cases[] = {
        {"9:05", TimeOfDay{9, 5}},   {" 13:05\t", TimeOfDay{13, 5}}, {"09:5", TimeOfDay{9, 5}},
        {"13:05:30", TimeOfDay{13, 5}}, {"12:7", TimeOfDay{12, 7}},   {"+9:05", TimeOfDay{9, 5}},
        {"0:0", TimeOfDay{0, 0}},    {"23:59:xx", TimeOfDay{23, 59}}, {"24:00", {}}, {"1305", {}},
        {"13:60", {}},               {"13 : 05", {}},                {"9:", {}},     {":30", {}},
        {"-1:05", {}},               {"+:05", {}},                   {"256:00", {}}, {"", {}},
        {"0009:0005", TimeOfDay{9, 5}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(TimeOfDay::parse(c.text), c.time) << c.text;
}

// A month or year step keeps the day number but shortens it to the month's end when needed: 31
// January plus one month is 29 February in 2024. A step whose result leaves the years 1 to 9999
// returns the starting day, even for counts at the limits of int, where plain addition can
// overflow.
TEST(Calendar, Moves) {
    using calendar::Step;
    struct Case {
        Day from;
        Step step;
        int first_weekday;
        Day to;
    } const cases[] = {
        {{2024, 1, 31}, calendar::Months{1}, 7, {2024, 2, 29}},
        {{2024, 2, 29}, calendar::Years{1}, 7, {2025, 2, 28}},
        {{2024, 3, 31}, calendar::Months{-1}, 7, {2024, 2, 29}},
        {{2024, 12, 31}, calendar::Days{1}, 7, {2025, 1, 1}},
        {{2025, 1, 5}, calendar::StartOfWeek{}, 7, {2025, 1, 5}},   // a Sunday
        {{2025, 1, 4}, calendar::EndOfWeek{}, 7, {2025, 1, 4}},     // a Saturday
        {{2025, 1, 1}, calendar::StartOfWeek{}, 1, {2024, 12, 30}},
        {{2025, 1, 1}, calendar::EndOfWeek{}, 1, {2025, 1, 5}},
        {{2025, 1, 1}, calendar::StartOfWeek{}, 4, {2024, 12, 26}},
        {{9999, 12, 31}, calendar::Days{1}, 7, {9999, 12, 31}},     // beyond the range: unchanged
        {{1, 1, 1}, calendar::Months{-1}, 7, {1, 1, 1}},
        {{2024, 5, 5}, calendar::Years{2147483647}, 7, {2024, 5, 5}},
        {{2024, 5, 5}, calendar::Days{-2147483647 - 1}, 7, {2024, 5, 5}},
        {{1, 1, 3}, calendar::StartOfWeek{}, 7, {1, 1, 3}},         // Sunday 31 December of year 0 is outside
    };
    for (auto const& c : cases)
        EXPECT_EQ(text(calendar::moved(c.from, c.step, c.first_weekday)), text(c.to))
            << text(c.from) << " step " << c.step.index();
}

TEST(Calendar, WeeksMatchPythonsCalendar) {
    struct Row {
        int year, month;
        char const* cells;  // per first weekday: lead days, weeks spanned
    } const rows[] = {
#include "ui/controls/calendar_rows.inc"
    };
    for (auto const& r : rows)
        for (int first = 1; first <= 7; ++first) {
            // Each first weekday owns two digits. January 2025 begins on a Wednesday, so with
            // Sunday first (7) the digits at 12 and 13 would be 3 lead days and 5 rows, since 3 +
            // 31 = 34 cells need five weeks.
            int const lead = r.cells[2 * (first - 1)] - '0';
            int const spanned = r.cells[2 * (first - 1) + 1] - '0';
            // The 17th stands for its whole month: the grid must not depend on which day is
            // passed.
            auto const grid = calendar::weeks(Day{r.year, r.month, 17}, first);
            Day const month_start{r.year, r.month, 1};
            ASSERT_EQ(text(grid[0][std::size_t(lead)]), text(month_start)) << r.year << "-" << r.month << " " << first;
            EXPECT_EQ(calendar::iso_weekday(grid[0][0]), first);
            for (std::size_t k = 1; k < 42; ++k)
                ASSERT_EQ(text(grid[k / 7][k % 7]), text(calendar::moved(grid[(k - 1) / 7][(k - 1) % 7], calendar::Days{1}, first)));
            // The month's last day lies in row spanned - 1.
            auto const last = calendar::moved(calendar::moved(month_start, calendar::Months{1}, first), calendar::Days{-1}, first);
            auto const& row = grid[std::size_t(spanned - 1)];
            EXPECT_TRUE(row[0] <= last && last <= row[6]) << r.year << "-" << r.month << " " << first;
        }
    EXPECT_EQ(text(calendar::weeks({2025, 1, 1}, 1)[0][0]), "2024-12-30");
    EXPECT_EQ(text(calendar::weeks({2025, 1, 1}, 7)[0][0]), "2024-12-29");
    EXPECT_EQ(text(calendar::weeks({2025, 6, 1}, 7)[0][0]), "2025-06-01");  // a Sunday starts its own grid
    EXPECT_EQ(text(calendar::weeks({1, 1, 1}, 7)[0][0]), "0001-01-01");      // no day before the range
    // 1 December 9999 is a Wednesday, so the grid starts on 28 November and its last cell, 41 days
    // on, would fall in the year 10000. A step out of range gives back its starting day, so that
    // cell repeats the first date.
    EXPECT_EQ(text(calendar::weeks({9999, 12, 1}, 7)[5][6]), text(calendar::weeks({9999, 12, 1}, 7)[0][0]));
}

// A digit is done at once when no second one could follow: hour 3 cannot begin 30, but 1 waits for
// 10 to 19. A pair that makes no valid hour starts over with the new digit, so 2 then 5 gives 5,
// not 25.
TEST(Picker, TypesDigitsOnA24HourClock) {
    using picker::Part;
    struct Step {
        char const* key;
        int hour, minute;
        bool done;
    };
    struct Case {
        Part part;
        int hour, minute;
        std::vector<Step> steps;
    } const cases[] = {
        {Part::Hour, 0, 0, {{"1", 1, 0, false}, {"3", 13, 0, true}}},
        {Part::Hour, 0, 0, {{"3", 3, 0, true}}},
        {Part::Hour, 0, 0, {{"2", 2, 0, false}, {"5", 5, 0, true}}},
        {Part::Minute, 9, 0, {{"7", 9, 7, true}}},
        {Part::Minute, 9, 0, {{"3", 9, 3, false}, {"9", 9, 39, true}}},
    };
    for (auto const& c : cases) {
        std::optional<picker::Typed> typed;
        int hour = c.hour, minute = c.minute;
        // Each result feeds the next key: typed remembers a pending first digit, and without it 1
        // then 3 would give hour 3 instead of 13.
        for (auto const& s : c.steps) {
            auto const after = picker::type_into(c.part, s.key, typed, hour, minute, false);
            ASSERT_TRUE(after);
            EXPECT_EQ(after->hour, s.hour) << s.key;
            EXPECT_EQ(after->minute, s.minute) << s.key;
            EXPECT_EQ(after->done, s.done) << s.key;
            typed = after->typed;
            hour = after->hour;
            minute = after->minute;
        }
    }
    EXPECT_FALSE(picker::type_into(Part::Hour, "x", {}, 0, 0, false));
    EXPECT_FALSE(picker::type_into(Part::Hour, "12", {}, 0, 0, false));
    EXPECT_FALSE(picker::type_into(Part::Meridiem, "1", {}, 0, 0, true));
}

TEST(Picker, TypesDigitsOnA12HourClock) {
    using picker::Part;
    // Returns the hour after each key, in 24-hour form. The result is dereferenced unchecked, so
    // pass just keys that type_into accepts.
    auto const typing = [](int hour, std::vector<char const*> keys) {
        std::optional<picker::Typed> typed;
        std::vector<int> hours;
        for (auto const* key : keys) {
            auto const after = *picker::type_into(Part::Hour, key, typed, hour, 0, true);
            typed = after.typed;
            hour = after.hour;
            hours.push_back(hour);
        }
        return hours;
    };
    // The typed hour keeps the half of the day it was in. From 15, 1 means 1 pm (13) and 10 means
    // 10 pm (22), while 12 is noon, hour 12; from 9, typing 1 and 2 ends at midnight, hour 0.
    EXPECT_EQ(typing(15, {"1", "0"}), (std::vector<int>{13, 22}));
    EXPECT_EQ(typing(15, {"1", "2"}), (std::vector<int>{13, 12}));
    EXPECT_EQ(typing(9, {"1", "2"}), (std::vector<int>{1, 0}));
    EXPECT_EQ(typing(15, {"0"}), (std::vector<int>{15}));
    EXPECT_EQ(typing(9, {"5"}), (std::vector<int>{5}));
    EXPECT_EQ(typing(20, {"1", "3"}), (std::vector<int>{13, 15}));  // 13 is no 12-hour hour: starts over at 3
    // p adds 12 hours just when the hour is before noon, and a takes them away just when it is
    // later, so repeating a key changes nothing.
    EXPECT_EQ(picker::type_into(Part::Meridiem, "p", {}, 9, 30, true)->hour, 21);
    EXPECT_EQ(picker::type_into(Part::Meridiem, "p", {}, 21, 30, true)->hour, 21);
    EXPECT_EQ(picker::type_into(Part::Meridiem, "a", {}, 0, 15, true)->hour, 0);
    EXPECT_EQ(picker::type_into(Part::Meridiem, "a", {}, 13, 15, true)->hour, 1);
}

TEST(Picker, StepsParts) {
    using picker::Part;
    // The flag is true for a step up. Parts wrap on their own: minute 59 goes to 0 and leaves the
    // hour at 7, and a meridiem step moves the hour by 12 within the day.
    EXPECT_EQ(picker::stepped(Part::Hour, false, 0, 10), (TimeOfDay{23, 10}));
    EXPECT_EQ(picker::stepped(Part::Minute, true, 7, 59), (TimeOfDay{7, 0}));
    EXPECT_EQ(picker::stepped(Part::Meridiem, false, 7, 5), (TimeOfDay{19, 5}));
    EXPECT_EQ(picker::clock({9, 5}), "09:05");
}

TEST(Picker, LocalTimesBecomeInstantsAsZoneinfoReadsThem) {
    struct Row {
        char const* zone;
        int year, month, day, hour, minute;
        std::int64_t unix_seconds;
    } const rows[] = {
#include "ui/controls/zone_rows.inc"
    };
    for (auto const& r : rows) {
        auto const zone = zorv_core::format::Zone::named(r.zone);
        ASSERT_TRUE(zone) << r.zone;
        EXPECT_EQ(picker::instant({r.year, r.month, r.day}, r.hour, r.minute, 0, *zone), r.unix_seconds)
            << r.zone << " " << r.year << "-" << r.month << "-" << r.day << " " << r.hour << ":" << r.minute;
    }
    auto const paris = *zorv_core::format::Zone::named("Europe/Paris");
    auto const report = [&](Day d, int h, int m) { return *picker::utc_text(*picker::instant(d, h, m, 0, paris)); };
    // Clocks in Paris jump from 02:00 to 03:00 on this day. 02:30 is read with the offset from
    // before the jump, one hour, which gives 01:30 UTC.
    EXPECT_EQ(report({2025, 3, 30}, 2, 30), "2025-03-30T01:30:00Z");  // in the gap: 03:30 local
    // 02:30 comes first at two hours ahead of UTC, then again at one hour; the first gives 00:30.
    EXPECT_EQ(report({2025, 10, 26}, 2, 30), "2025-10-26T00:30:00Z");  // twice: the earlier
    EXPECT_EQ(*picker::utc_text(0), "1970-01-01T00:00:00Z");
    EXPECT_FALSE(picker::utc_text(std::int64_t(300000) * 366 * 86400));
    EXPECT_FALSE(picker::instant({2025, 2, 30}, 0, 0, 0, paris));
}

}

namespace {

using namespace zorv_ui::controls::picker;

// chosen() reads a text for the given mode and zone. A text with a time but no zone counts as UTC:
// 11:05 in July becomes 13:05 in Paris. A bare date in DateTime mode means local midnight, which
// is 23:00 UTC the day before.
TEST(Picker, UnderstandsValuesAndReportsTexts) {
    auto const paris = *zorv_core::format::Zone::named("Europe/Paris");
    auto const utc = zorv_core::format::Zone::utc();
    struct Case {
        Mode mode;
        std::optional<std::string_view> text;
        Chosen chosen;
        std::optional<std::string> report;
    } const cases[] = {
        {Mode::Date, "2025-03-30", Day{2025, 3, 30}, "2025-03-30"},
        {Mode::Date, "2025-03-29T23:30:00Z", Day{2025, 3, 30}, "2025-03-30"},  // midnight passed in Paris
        {Mode::DateTime, "2025-03-30", DayAndTime{{2025, 3, 30}, 0, 0, 0, 0}, "2025-03-29T23:00:00Z"},
        {Mode::DateTime, "2025-07-01T11:05:42Z", DayAndTime{{2025, 7, 1}, 13, 5, 42, 0}, "2025-07-01T11:05:42Z"},
        {Mode::DateTime, "2025-07-01T11:05:00", DayAndTime{{2025, 7, 1}, 13, 5, 0, 0}, "2025-07-01T11:05:00Z"},
        {Mode::Time, " 9:05 ", TimeOfDay{9, 5}, "09:05"},
        {Mode::Time, "2025-07-01", std::monostate{}, std::nullopt},
        {Mode::Date, "yesterday", std::monostate{}, std::nullopt},
        {Mode::Date, std::nullopt, std::monostate{}, std::nullopt},
    };
    for (auto const& c : cases) {
        auto const got = chosen(c.mode, c.text, paris);
        EXPECT_EQ(got, c.chosen) << c.text.value_or("(none)");
        EXPECT_EQ(report_text(got, paris), c.report) << c.text.value_or("(none)");
    }
    EXPECT_EQ(report_text(DayAndTime{{2025, 3, 30}, 2, 30, 0, 0}, paris), "2025-03-30T01:30:00Z");
    EXPECT_EQ(report_text(DayAndTime{{2025, 1, 1}, 0, 0, 0, 500000000}, utc), "2025-01-01T00:00:00.5Z");
    EXPECT_EQ(report_text(DayAndTime{{9999, 12, 31}, 23, 30, 0, 0}, *zorv_core::format::Zone::named("America/New_York")),
              std::nullopt);  // its instant falls in the year 10000
}

}

namespace {

using namespace zorv_ui::controls::picker;
namespace calendar = zorv_ui::controls::calendar;

TEST(Picker, OpensHighlightsAndPicksWithinTheLimits) {
    Day const today{2025, 6, 18};
    Calendar cal;
    open(cal, std::monostate{}, today, {});
    EXPECT_EQ(cal.month, (Day{2025, 6, 1}));
    EXPECT_EQ(cal.highlighted, today);

    // The minimum lies after the maximum, so no day satisfies both. The minimum is applied first:
    // 2 June goes up to 10 July, while 20 July passes it and comes down to 1 July.
    Limits const crossed{Day{2025, 7, 10}, Day{2025, 7, 1}};
    open(cal, Day{2025, 6, 2}, today, crossed);
    EXPECT_EQ(cal.highlighted, (Day{2025, 7, 10}));  // before min: min
    open(cal, Day{2025, 7, 20}, today, crossed);
    EXPECT_EQ(cal.highlighted, (Day{2025, 7, 1}));   // otherwise max
    highlight(cal, calendar::Days{1}, 7, crossed);
    EXPECT_EQ(cal.highlighted, (Day{2025, 7, 10}));  // moving always lands on min
    EXPECT_EQ(pick_day(cal, Mode::Date, std::monostate{}, Day{2025, 7, 5}, crossed).report, Chosen{});

    Limits const june{Day{2025, 6, 1}, Day{2025, 6, 30}};
    open(cal, Day{2025, 6, 28}, today, june);
    // 28 June plus seven days is 5 July, which the limits pull back to 30 June.
    highlight(cal, calendar::Days{7}, 7, june);
    EXPECT_EQ(cal.highlighted, (Day{2025, 6, 30}));
    show_month(cal, 2);
    EXPECT_EQ(cal.month, (Day{2025, 8, 1}));
    EXPECT_EQ(cal.highlighted, (Day{2025, 6, 30}));  // the highlight stays

    // Picking the value's own day closes the calendar without a report. In DateTime mode, picking
    // another day reports it and leaves the calendar open.
    auto const same = pick_day(cal, Mode::Date, Day{2025, 6, 3}, Day{2025, 6, 3}, june);
    EXPECT_EQ(same.report, Chosen{});
    EXPECT_TRUE(same.close);
    auto const other = pick_day(cal, Mode::DateTime, DayAndTime{{2025, 6, 3}, 13, 5, 42, 0}, Day{2025, 6, 4}, june);
    EXPECT_EQ(other.report, (Chosen{DayAndTime{{2025, 6, 4}, 13, 5, 0, 0}}));  // keeps 13:05, seconds :00
    EXPECT_FALSE(other.close);
    EXPECT_EQ(cal.highlighted, (Day{2025, 6, 4}));
    EXPECT_EQ(pick_day(cal, Mode::DateTime, std::monostate{}, Day{2025, 6, 5}, june).report,
              (Chosen{DayAndTime{{2025, 6, 5}, 0, 0, 0, 0}}));
}

// The day comes from the value when it has one, otherwise from the highlight; Time mode keeps no
// day at all. time_of reads a value without a time as 00:00.
TEST(Picker, SetsTimesOnTheValuesDayOrTheHighlightedOne) {
    Day const highlighted{2025, 6, 18};
    EXPECT_EQ(set_time(Mode::DateTime, std::monostate{}, highlighted, 9, 30), (Chosen{DayAndTime{highlighted, 9, 30, 0, 0}}));
    EXPECT_EQ(set_time(Mode::DateTime, Day{2025, 1, 2}, highlighted, 9, 30), (Chosen{DayAndTime{{2025, 1, 2}, 9, 30, 0, 0}}));
    EXPECT_EQ(set_time(Mode::Time, std::monostate{}, highlighted, 9, 30), (Chosen{TimeOfDay{9, 30}}));
    EXPECT_EQ(time_of(DayAndTime{{2025, 1, 2}, 21, 30, 0, 0}), (TimeOfDay{21, 30}));
    EXPECT_EQ(time_of(Day{2025, 1, 2}), (TimeOfDay{0, 0}));
}

}
