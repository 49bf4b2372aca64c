/*
 * Checks how moments are read from JSON, how a zone's offset is found for an instant, and how
 * dates and times are written in English and Japanese. A Moment holds either a CalendarDate, which
 * belongs to no zone, or an Instant, counted in seconds and nanoseconds from the epoch, and which
 * of the two it holds steers date_in, date and relative. The helper at builds instants from UTC
 * wall times, and read flattens a parsed moment into one string that a table row can state. The
 * table loops name their row with SCOPED_TRACE, so a failure can be traced to its input.
 */
#include "core/format/moment_text.h"
#include "core/json/read.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::format;

namespace {

// Takes the value at once, so it serves only names the zone data knows; the unknown name further
// down goes to Zone::named itself.
Zone named(std::string_view name) { return Zone::named(name).value(); }

// The wall time is taken as UTC, so at({2025, 1, 5}, 20, 0) is 20:00 UTC whatever zone a test
// later reads it in. The casts narrow to eight bits without a check, so callers must pass numbers
// that are valid on a clock.
Instant at(CalendarDate date, int hour, int minute, int second = 0) {
    return utc_instant(DateTime{date, TimeOfDay{std::uint8_t(hour), std::uint8_t(minute), std::uint8_t(second), 0}});
}

// Gives the error text, a date marked "date ", or the UTC wall time followed by the raw seconds
// and nanoseconds. One string thus shows which alternative was chosen and what it stores.
std::string read(std::string_view json) {
    // The text must be valid JSON, because the parse result is unwrapped unchecked; only Moment's
    // own refusal comes back as text.
    auto moment = Moment::from_json(json::parse(json).value());
    if (!moment)
        return moment.error();
    // The prefix keeps a calendar date apart from an instant at midnight of the same day.
    if (auto const* d = std::get_if<CalendarDate>(&moment->value))
        return "date " + short_date(*d, Locale::Japanese);
    auto const i = std::get<Instant>(moment->value);
    // The wall time has no fraction, so the raw fields are printed beside it. For -1.5 ms the
    // clock shows 23:59:59 of the day before, while the fields are 0 s and -1500000 ns: the
    // seconds are cut toward zero and the nanoseconds carry the sign.
    auto const local = local_time(i, Zone::utc());
    // The seconds are appended without padding, which is why the expected texts say "0:00:0" and
    // "13:05:7".
    return short_date(local.date, Locale::Japanese) + " " + clock_time(local.time, Locale::Japanese) + ":" +
           std::to_string(local.time.second) + " (" + std::to_string(i.seconds) + "s " + std::to_string(i.nanos) + "ns)";
}

}

// Numbers are milliseconds from the epoch, a bare day stays a calendar date, and a day with a time
// becomes an instant, read as UTC when it names no offset. An offset is subtracted: 13:05 at
// +09:00 is 4:05 UTC, and 1736082300 - 32400 = 1736049900.
TEST(Moment, ReadsMillisecondsAndTheDateForms) {
    struct Case { std::string_view json; std::string_view read; };
    Case const cases[] = {
        {"0", "1970/01/01 0:00:0 (0s 0ns)"},
        {"1.5", "1970/01/01 0:00:0 (0s 1500000ns)"},
        {"-1.5", "1969/12/31 23:59:59 (0s -1500000ns)"},
        {"1736082300000", "2025/01/05 13:05:0 (1736082300s 0ns)"},
        {R"("2025-01-05")", "date 2025/01/05"},
        {R"("-0044-03-15")", "date -0044/03/15"},
        {R"("2025-01-05T13:05")", "2025/01/05 13:05:0 (1736082300s 0ns)"},
        {R"("2025-01-05 13:05")", "2025/01/05 13:05:0 (1736082300s 0ns)"},
        {R"("2025-01-05T13:05:00Z")", "2025/01/05 13:05:0 (1736082300s 0ns)"},
        {R"("2025-01-05T13:05:00+09:00")", "2025/01/05 4:05:0 (1736049900s 0ns)"},
        {R"("2025-01-05T13:05:00.250+09:00")", "2025/01/05 4:05:0 (1736049900s 250000000ns)"},
        {R"("1969-12-31T23:59:59.250Z")", "1969/12/31 23:59:59 (0s -750000000ns)"},
        {R"("2025-01-05 13:05:07.5")", "2025/01/05 13:05:7 (1736082307s 500000000ns)"},
        {R"("2024-02-29")", "date 2024/02/29"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(read(c.json), c.read);
    }
}

// The rows break the forms in different ways: wrong types, a day or minute that doesn't exist,
// missing zero padding, an offset without its colon, a point without digits, a leading space.
// Others are well formed but too far away: 23:00 on the last day of 9999 at -05:00 is 04:00 UTC on
// the first day of year 10000.
TEST(Moment, RefusesWhatNoFormReads) {
    auto const tail = std::string(" is not a date: use a number of milliseconds or an ISO 8601 string");
    std::string_view const refused[] = {
        R"("2025-01-05 25:00")", R"("yesterday")", "true", "null", R"({"at":1})", R"("2025-02-30")",
        R"("2025-1-5")", R"("2025-01-05T13:60")", R"("2025-01-05T13:05:00+0900")", R"("2025-01-05T13:05:00.Z")",
        R"(" 2025-01-05")", "1e300", "-4e14", R"("")", R"("9999-12-31T23:00:00-05:00")", R"("02025-01-05T00:00:00Z")",
    };
    for (auto json : refused) {
        SCOPED_TRACE(json);
        auto const value = json::parse(json).value();
        auto moment = Moment::from_json(value);
        // Ends the test at a row that was read after all, since error() may only be asked of a
        // refusal.
        ASSERT_FALSE(moment);
        // The message quotes the value as compact JSON, so strings keep their quotes in it.
        EXPECT_EQ(moment.error(), json::compact(value) + tail);
    }
    // Spells one message out in full, so the quotes are checked without help from json::compact.
    EXPECT_EQ(Moment::from_json(json::parse(R"("yesterday")").value()).error(), R"("yesterday")" + tail);
}

// Offsets computed by python3 zoneinfo at random instants from 1901 to 2037 (seed 5).
TEST(Zone, OffsetsMatchTheTimeZoneDatabase) {
    // Instants are seconds from the epoch, negative before 1970, and offsets are seconds east of
    // UTC: -14400 is four hours behind, 19800 is five and a half ahead.
    struct Case { std::string_view zone; std::int64_t seconds; std::int32_t offset; };
    // Rows for one zone differ by season and by era. Kolkata is at 19800 except in the row for
    // 1943, where it is at 23400, so a zone can't be reduced to its present offset.
    Case const cases[] = {
        {"America/New_York", 497889605, -14400},
        {"America/New_York", 1008498073, -18000},
        {"America/New_York", 1874233460, -14400},
        {"America/New_York", 609871701, -14400},
        {"America/New_York", 1691885371, -14400},
        {"America/New_York", -1691236874, -18000},
        {"America/New_York", -1118430552, -14400},
        {"America/New_York", 157982312, -18000},
        {"Europe/London", 287605829, 0},
        {"Europe/London", -1246605406, 3600},
        {"Europe/London", -977085155, 0},
        {"Europe/London", 1111312965, 0},
        {"Europe/London", 1246267479, 3600},
        {"Europe/London", 474485579, 0},
        {"Europe/London", -1633283738, 3600},
        {"Europe/London", 2125137456, 3600},
        {"Asia/Tokyo", 1565202090, 32400},
        {"Asia/Tokyo", 2042013751, 32400},
        {"Asia/Tokyo", 1569510016, 32400},
        {"Asia/Tokyo", -934896547, 32400},
        {"Asia/Tokyo", 1952063730, 32400},
        {"Asia/Tokyo", -1297931477, 32400},
        {"Asia/Tokyo", 788831767, 32400},
        {"Asia/Tokyo", 1661138482, 32400},
        {"Asia/Kolkata", -894164240, 19800},
        {"Asia/Kolkata", -626153846, 19800},
        {"Asia/Kolkata", -1551667868, 19800},
        {"Asia/Kolkata", -1897679872, 19800},
        {"Asia/Kolkata", 2132044877, 19800},
        {"Asia/Kolkata", -726196807, 19800},
        {"Asia/Kolkata", -846193625, 23400},
        {"Asia/Kolkata", 1338055578, 19800},
        {"Australia/Adelaide", -821131713, 37800},
        {"Australia/Adelaide", -110635553, 34200},
        {"Australia/Adelaide", 849078098, 37800},
        {"Australia/Adelaide", -1932635661, 34200},
        {"Australia/Adelaide", 1042892289, 37800},
        {"Australia/Adelaide", 1451283002, 37800},
        {"Australia/Adelaide", 1205857446, 37800},
        {"Australia/Adelaide", -604702455, 34200},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.seconds));
        EXPECT_EQ(named(c.zone).offset_at(c.seconds), c.offset);
    }
    // A fixed zone hands back the offset it was given, sign included, with no lookup by name.
    EXPECT_EQ(Zone::fixed(-34200).offset_at(0), -34200);
    EXPECT_FALSE(Zone::named("Mars/Olympus"));
}

// Past 2037 the system's zone files list no transitions; the offsets come from each
// file's closing rule. python3 zoneinfo, random instants to 9999 and the transitions of
// one random year per zone with the second before each (seed 9).
TEST(Zone, OffsetsFollowTheZonesRuleAfterTheLastListedTransition) {
    // The seconds need 64 bits: even the smallest here, 3855884399, is beyond the signed 32-bit
    // limit of 2147483647.
    struct Case { std::string_view zone; std::int64_t seconds; std::int32_t offset; };
    // Neighbouring seconds pin the edge of a change: New York is still at -18000 at 3855884399 and
    // at -14400 from 3855884400 on, so the new offset holds from the transition second itself.
    // Tokyo and Kolkata have no such pairs because their offset no longer changes. Lord Howe moves
    // by 1800 seconds rather than 3600, which a built-in one-hour shift would get wrong.
    Case const cases[] = {
        {"America/New_York", 171638242798, -18000},
        {"America/New_York", 76763723376, -14400},
        {"America/New_York", 49985579306, -18000},
        {"America/New_York", 190551365333, -14400},
        {"America/New_York", 3855884399, -18000},
        {"America/New_York", 3855884400, -14400},
        {"America/New_York", 3876443999, -14400},
        {"America/New_York", 3876444000, -18000},
        {"Europe/London", 141037967286, 3600},
        {"Europe/London", 248950721489, 0},
        {"Europe/London", 26217914957, 3600},
        {"Europe/London", 153904394338, 0},
        {"Europe/London", 244258419599, 0},
        {"Europe/London", 244258419600, 3600},
        {"Europe/London", 244276563599, 3600},
        {"Europe/London", 244276563600, 0},
        {"Asia/Tokyo", 193772969592, 32400},
        {"Asia/Tokyo", 199890058383, 32400},
        {"Asia/Tokyo", 46723466563, 32400},
        {"Asia/Tokyo", 121224165845, 32400},
        {"Asia/Kolkata", 67293818885, 19800},
        {"Asia/Kolkata", 32431165846, 19800},
        {"Asia/Kolkata", 140153633775, 19800},
        {"Asia/Kolkata", 165315948841, 19800},
        {"Australia/Adelaide", 194449682154, 37800},
        {"Australia/Adelaide", 218542109542, 34200},
        {"Australia/Adelaide", 245868539917, 34200},
        {"Australia/Adelaide", 251690686853, 34200},
        {"Australia/Adelaide", 77480555399, 37800},
        {"Australia/Adelaide", 77480555400, 34200},
        {"Australia/Adelaide", 77496280199, 34200},
        {"Australia/Adelaide", 77496280200, 37800},
        {"Australia/Lord_Howe", 187709807531, 37800},
        {"Australia/Lord_Howe", 200677778191, 39600},
        {"Australia/Lord_Howe", 117220956887, 37800},
        {"Australia/Lord_Howe", 27441453363, 37800},
        {"Australia/Lord_Howe", 201909682799, 39600},
        {"Australia/Lord_Howe", 201909682800, 37800},
        {"Australia/Lord_Howe", 201925409399, 37800},
        {"Australia/Lord_Howe", 201925409400, 39600},
        {"America/Nuuk", 252399631905, -7200},
        {"America/Nuuk", 110421570449, -7200},
        {"America/Nuuk", 93547907892, -3600},
        {"America/Nuuk", 14212673381, -3600},
        {"America/Nuuk", 53780288399, -7200},
        {"America/Nuuk", 53780288400, -3600},
        {"America/Nuuk", 53799037199, -3600},
        {"America/Nuuk", 53799037200, -7200},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.seconds));
        EXPECT_EQ(named(c.zone).offset_at(c.seconds), c.offset);
    }
}

// 20:00 UTC is 05:00 on January 6 in Tokyo, nine hours ahead, but 15:00 on January 5 in New York,
// five hours behind.
TEST(Moment, LocalDateUsesTheZonesOffsetAtTheInstant) {
    Moment const evening{at({2025, 1, 5}, 20, 0)};
    EXPECT_EQ(Moment::date_in(evening, named("Asia/Tokyo")), (CalendarDate{2025, 1, 6}));
    EXPECT_EQ(Moment::date_in(evening, named("America/New_York")), (CalendarDate{2025, 1, 5}));
    // A calendar date passes through unchanged; shifting it by an offset could turn it into a
    // neighbouring day.
    EXPECT_EQ(Moment::date_in(Moment{CalendarDate{2025, 1, 5}}, named("Asia/Tokyo")), (CalendarDate{2025, 1, 5}));
    // Half a second before the epoch is still the last day of 1969.
    EXPECT_EQ(local_time(Instant{0, -500'000'000}, Zone::utc()).date, (CalendarDate{1969, 12, 31}));
}

// The first half writes plain dates and times, which need no zone; the second half goes through a
// Moment, where the zone decides the wall time before anything is written.
TEST(MomentText, WritesDatesAndTimesByLocale) {
    CalendarDate const day{2025, 1, 5};
    DateTime const afternoon{day, {13, 5, 0, 0}};
    EXPECT_EQ(clock_time(afternoon.time, Locale::English), "1:05 PM");
    EXPECT_EQ(clock_time(afternoon.time, Locale::Japanese), "13:05");
    // On the 12-hour clock hour 0 and hour 12 are both written as 12, and only AM or PM tells them
    // apart.
    EXPECT_EQ(clock_time({0, 7, 0, 0}, Locale::English), "12:07 AM");
    EXPECT_EQ(clock_time({12, 0, 0, 0}, Locale::English), "12:00 PM");
    EXPECT_EQ(short_date(day, Locale::English), "Jan 5, 2025");
    EXPECT_EQ(short_date(day, Locale::Japanese), "2025/01/05");
    EXPECT_EQ(day_and_time(afternoon, Locale::English), "Jan 5, 2025, 1:05 PM");
    EXPECT_EQ(day_and_time(afternoon, Locale::Japanese), "2025/01/05 13:05");
    EXPECT_EQ(month_and_year(day, Locale::English), "January 2025");
    EXPECT_EQ(month_and_year(day, Locale::Japanese), "2025年1月");
    // The year is padded to four digits, so year 33 becomes 0033.
    EXPECT_EQ(month_and_year({33, 9, 1}, Locale::English), "September 0033");

    auto const tokyo = named("Asia/Tokyo");
    // 04:05 UTC is 13:05 in Tokyo, hence "1:05 PM" below; a text written from the UTC time would
    // say 4:05 AM.
    Moment const instant{at(day, 4, 5)};
    EXPECT_EQ(date(instant, "time", Locale::English, tokyo), "1:05 PM");
    EXPECT_EQ(date(instant, "long", Locale::English, tokyo), "Sunday, January 5, 2025");
    EXPECT_EQ(date(instant, "long", Locale::Japanese, tokyo), "2025年1月5日(日)");
    EXPECT_EQ(date(instant, "short", Locale::English, tokyo), "Jan 5, 2025");
    EXPECT_EQ(date(Moment{day}, "time", Locale::English, tokyo), "Jan 5, 2025");  // a date has no time
}

TEST(MomentText, WeekdaysAndWeeks) {
    EXPECT_EQ(weekday_initials(Weekday::Monday, Locale::English), "Mo");
    EXPECT_EQ(weekday_initials(Weekday::Sunday, Locale::Japanese), "日");
    EXPECT_EQ(weekday_of({2025, 1, 5}), Weekday::Sunday);
    using W = Weekday;
    // The week starts at the given day and wraps round, so a week from Monday ends on Sunday.
    EXPECT_EQ(week_from(W::Sunday), (std::array<W, 7>{W::Sunday, W::Monday, W::Tuesday, W::Wednesday, W::Thursday, W::Friday, W::Saturday}));
    EXPECT_EQ(week_from(W::Monday)[6], W::Sunday);
}

// The rows sit near the limits where the wording changes. 44.9 seconds is still "just now" and 45
// is a minute; 45 minutes is already an hour. Whether hours or days are counted depends on the
// calendar day too: 23 hours back on the previous day is "yesterday", while 3 hours back across
// midnight stays "3 hours ago".
TEST(MomentText, RelativeInstants) {
    CalendarDate const day{2025, 3, 31};
    Instant const noon = at(day, 12, 0);
    struct Case { Instant moment; Instant now; std::string_view english; std::string_view japanese; };
    Case const cases[] = {
        {at(day, 11, 59, 16), noon, "just now", "たった今"},
        {Instant{noon.seconds - 44, -900'000'000}, noon, "just now", "たった今"},  // 44.9 s
        {at(day, 11, 59, 15), noon, "1 minute ago", "1分前"},
        {at(day, 11, 15), noon, "1 hour ago", "1時間前"},
        {at(day, 12, 30), noon, "in 30 minutes", "30分後"},
        {at(day, 12, 0), noon, "just now", "たった今"},
        {at(day, 23, 59), at(day, 0, 30), "in 23 hours", "23時間後"},  // beyond 22 hours but today
        {at({2025, 3, 30}, 13, 0), noon, "yesterday", "昨日"},           // 23 hours earlier, the previous day
        {at({2025, 3, 30}, 22, 0), at(day, 1, 0), "3 hours ago", "3時間前"},
        {at({2025, 4, 3}, 9, 0), noon, "in 3 days", "3日後"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.english);
        // Both languages run on the same row, so they must agree on the unit and the count and
        // differ only in words.
        EXPECT_EQ(relative(Moment{c.moment}, c.now, Locale::English, Zone::utc()), c.english);
        EXPECT_EQ(relative(Moment{c.moment}, c.now, Locale::Japanese, Zone::utc()), c.japanese);
    }
    // Today is the local date of now: 01:00 in Tokyo is still the previous day in UTC.
    EXPECT_EQ(relative(Moment{at({2025, 3, 30}, 1, 0)}, at({2025, 3, 31}, 0, 0), Locale::English, named("Asia/Tokyo")),
              "yesterday");
}

// Calendar dates are compared by day, so the noon in now plays no part. Seven days make a week, 28
// days are 4 weeks and 30 days are a month. Larger units count what is complete: 2024-04-01 is 364
// days back and gives 11 months, and 2022-04-01, a day short of three years, gives 2 years.
TEST(MomentText, RelativeCalendarDates) {
    CalendarDate const today{2025, 3, 31};
    Instant const now = at(today, 12, 0);
    struct Case { CalendarDate date; std::string_view english; };
    Case const cases[] = {
        {{2025, 3, 31}, "today"}, {{2025, 3, 30}, "yesterday"}, {{2025, 4, 1}, "tomorrow"},
        {{2025, 3, 29}, "2 days ago"}, {{2025, 3, 24}, "1 week ago"}, {{2025, 3, 3}, "4 weeks ago"},
        {{2025, 3, 1}, "1 month ago"}, {{2024, 3, 31}, "1 year ago"}, {{2025, 4, 30}, "in 1 month"},
        {{2024, 4, 1}, "11 months ago"}, {{2022, 4, 1}, "2 years ago"}, {{2025, 5, 1}, "in 1 month"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(relative(Moment{c.date}, now, Locale::English, Zone::utc()), c.english);
    }
    EXPECT_EQ(relative(Moment{CalendarDate{2025, 4, 3}}, now, Locale::Japanese, Zone::utc()), "3日後");
    EXPECT_EQ(relative(Moment{CalendarDate{2025, 3, 17}}, now, Locale::Japanese, Zone::utc()), "2週間前");
    // A year and one day ahead is still one year, the same rounding down as for past dates.
    EXPECT_EQ(relative(Moment{CalendarDate{2026, 4, 1}}, now, Locale::Japanese, Zone::utc()), "1年後");
}
