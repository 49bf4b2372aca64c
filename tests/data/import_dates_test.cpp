/*
 * Checks how spreadsheet cells are read as dates, instants and times of day, and which sentence a
 * refused cell gets. Two helpers turn either outcome into one string, so a single table can list
 * good and bad cells side by side. Local times around clock changes are also compared with
 * python3, which must be available when the tests run.
 */
#include "data/import/values/dates.h"

#include "fixtures/command_output.h"
#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace zorv_data::import::values;
using zorv_core::format::Locale;

constexpr Locale english{Locale::English};
constexpr Locale japanese{Locale::Japanese};

// Gives the date as text or the error sentence, whichever parse_date returned.
std::string date_of(std::string_view cell, Locale locale = english) {
    auto got = parse_date(cell, locale);
    return got ? date_text(*got) : got.error();
}

// The zone must be a name that Zone::named knows, since it is dereferenced right after the
// expectation. It matters only for cells without an offset of their own.
std::string instant_of(std::string_view cell, std::string_view zone = "UTC", Locale locale = english) {
    auto const z = Zone::named(zone);
    EXPECT_TRUE(z);
    auto got = parse_date_time(cell, *z, locale);
    return got ? instant_text(*got) : got.error();
}

// Wraps a text in curly quotes by joining adjacent literals, so the argument must itself be a
// string literal. The result is one literal too, which lets the string_view fields of the tables
// point at it without dangling.
#define Q(text) "\xE2\x80\x9C" text "\xE2\x80\x9D"

// The locale decides whether a date with the year last is read at all: 12/3/2026 is month first in
// English and refused in Japanese, with a different hint. A cell of a known form that names an
// impossible day gets another sentence than one of no known form.
TEST(ImportDates, DatesInTheirManyForms) {
    struct Case {
        std::string_view cell;
        Locale locale;
        std::string_view expected;
    };
    // With the year last, 31/12/2026 has month 31 and is refused; day and month are not swapped to
    // rescue it. Era years count from 1, so R6 is 2018 + 6 = 2024, and a date must lie within its
    // era: h31/4/30 passes, while Heisei 31 with 1 May, the first day of Reiwa, does not. A
    // leading weekday is not checked, as 3 December 2026 is a Thursday. The literals are split
    // after some escapes because a hex escape would swallow a following digit.
    Case const cases[] = {
        {"2026-12-03", english, "2026-12-03"},
        {"2026/12/3", english, "2026-12-03"},
        {"2026.12.03", english, "2026-12-03"},
        {"\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x96\xEF\xBC\x8F\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x8F\xEF\xBC\x90\xEF\xBC\x93",
         english, "2026-12-03"},
        {"12/3/2026", english, "2026-12-03"},
        {"12/3/2026", japanese, Q("12/3/2026") " isn't a date (try 2026/12/03 or 2026\xE5\xB9\xB4" "12\xE6\x9C\x88" "3\xE6\x97\xA5)."},
        {"3.12.2026", english, "2026-03-12"},
        {"31/12/2026", english, Q("31/12/2026") " isn't a real date."},
        {"31/12/2026", japanese, Q("31/12/2026") " isn't a date (try 2026/12/03 or 2026\xE5\xB9\xB4" "12\xE6\x9C\x88" "3\xE6\x97\xA5)."},
        {"2026\xE5\xB9\xB4" "12\xE6\x9C\x88" "3\xE6\x97\xA5(\xE6\x9C\xA8)", english, "2026-12-03"},
        {"2026/12/03 (Thu)", english, "2026-12-03"},
        {"2026/12/03 (Tuesday)", english, Q("2026/12/03 (Tuesday)") " isn't a date (try 2026-12-03 or Dec 3, 2026)."},
        {"\xE4\xBB\xA4\xE5\x92\x8C" "6\xE5\xB9\xB4" "12\xE6\x9C\x88" "3\xE6\x97\xA5", english, "2024-12-03"},
        {"\xE4\xBB\xA4\xE5\x92\x8C\xE5\x85\x83\xE5\xB9\xB4" "5\xE6\x9C\x88" "1\xE6\x97\xA5", english, "2019-05-01"},
        {"\xE5\xB9\xB3\xE6\x88\x90" "31\xE5\xB9\xB4" "5\xE6\x9C\x88" "1\xE6\x97\xA5", english,
         Q("\xE5\xB9\xB3\xE6\x88\x90" "31\xE5\xB9\xB4" "5\xE6\x9C\x88" "1\xE6\x97\xA5") " is outside the Heisei era."},
        {"\xE4\xBB\xA4\xE5\x92\x8C" "0\xE5\xB9\xB4" "1\xE6\x9C\x88" "1\xE6\x97\xA5", english,
         Q("\xE4\xBB\xA4\xE5\x92\x8C" "0\xE5\xB9\xB4" "1\xE6\x9C\x88" "1\xE6\x97\xA5") " is outside the Reiwa era."},
        {"R6.12.3", english, "2024-12-03"},
        {"h31/4/30", english, "2019-04-30"},
        {"M1.10.22", english, Q("M1.10.22") " is outside the Meiji era."},
        {"Dec 3, 2026", english, "2026-12-03"},
        {"Tuesday, Dec. 3, 2026", english, "2026-12-03"},
        {"3 December 2026", english, "2026-12-03"},
        {"Dec\xC2\xA0" "3,\xC2\xA0" "2026", english, "2026-12-03"},  // spreadsheets put no-break spaces in dates
        {"Thu,\xE2\x80\xAF" "3\xE2\x80\x89" "December 2026", english, "2026-12-03"},
        {"2026-02-29", english, Q("2026-02-29") " isn't a real date."},
        {"2024-02-29", english, "2024-02-29"},
        {"1900-02-29", english, Q("1900-02-29") " isn't a real date."},
        {"2000-02-29", english, "2000-02-29"},
    };
    for (auto const& c : cases) EXPECT_EQ(date_of(c.cell, c.locale), c.expected) << c.cell;
}

TEST(ImportDates, DatesAndTimesBecomeInstants) {
    struct Case {
        std::string_view cell, zone, expected;
    };
    // An offset in the cell beats the zone, so the first case stays at 09:30. Without one the zone
    // applies: 9:30 in Tokyo, nine hours ahead, is 00:30 UTC, and a date alone means local
    // midnight, 15:00 UTC the day before. In Paris the skipped 02:30 uses +1 and gives 01:30, the
    // repeated one uses +2 and gives 00:30. The New York case is refused because its instant falls
    // in the year 10000 in UTC.
    Case const cases[] = {
        {"2026-12-03T09:30:00Z", "Asia/Tokyo", "2026-12-03T09:30:00Z"},
        {"2026-12-03 09:30:00+09:00", "UTC", "2026-12-03T00:30:00Z"},
        {"2026/12/03 9:30", "Asia/Tokyo", "2026-12-03T00:30:00Z"},
        {"Dec 3, 2026, 9:30 PM", "UTC", "2026-12-03T21:30:00Z"},
        {"OCT 3, 2026, 9:30 AM", "UTC", "2026-10-03T09:30:00Z"},
        {"SAT, DEC 3, 2026 9:30", "UTC", "2026-12-03T09:30:00Z"},
        {"2026\xE5\xB9\xB4" "12\xE6\x9C\x88" "3\xE6\x97\xA5 \xE5\x8D\x88\xE5\xBE\x8C" "3\xE6\x99\x82\xE5\x8D\x8A", "UTC",
         "2026-12-03T15:30:00Z"},
        {"2026-12-03", "Asia/Tokyo", "2026-12-02T15:00:00Z"},
        {"2026-12-03T25:00", "UTC", Q("2026-12-03T25:00") " isn't a valid date and time."},
        {"2026-12-03 9:30:15.5", "UTC", "2026-12-03T09:30:15.500Z"},
        {"soon", "UTC", Q("soon") " isn't a date and time (try 2026-12-03 9:30 AM or Dec 3, 2026, 9:30 AM)."},
        {"2025-03-30 02:30", "Europe/Paris", "2025-03-30T01:30:00Z"},  // skipped: the offset before the change
        {"2025-10-26 02:30", "Europe/Paris", "2025-10-26T00:30:00Z"},  // repeated: the earlier instant
        {"9999-12-31 23:00", "America/New_York", Q("9999-12-31 23:00") " isn't a valid date and time."},
    };
    for (auto const& c : cases) EXPECT_EQ(instant_of(c.cell, c.zone), c.expected) << c.cell;
}

TEST(ImportDates, TimesOfDay) {
    // A refused time shows as none, so refusals and results can be compared the same way.
    auto shown = [](std::string_view text) -> std::string {
        auto t = parse_time(text);
        if (!t) return "none";
        char out[16];
        std::snprintf(out, sizeof out, "%02d:%02d:%02d", t->hour, t->minute, t->second);
        return out;
    };
    // With AM or PM the hour runs from 1 to 12, and 12 stands for 0 before PM is added: 12:00 AM
    // is 00:00 and 12:30 PM stays 12:30. That is why 0:30 PM and 13:00 PM are refused.
    EXPECT_EQ(shown("12:00 AM"), "00:00:00");
    EXPECT_EQ(shown("12:30 PM"), "12:30:00");
    EXPECT_EQ(shown("0:30 PM"), "none");
    EXPECT_EQ(shown("13:00 PM"), "none");
    EXPECT_EQ(shown("9\xE6\x99\x82" "5\xE5\x88\x86" "30\xE7\xA7\x92"), "09:05:30");
    // The Japanese form takes hour 0 along with its half-day marker, unlike the PM form above.
    EXPECT_EQ(shown("\xE5\x8D\x88\xE5\x89\x8D" "0\xE6\x99\x82"), "00:00:00");
    EXPECT_EQ(shown("9:60"), "none");
    EXPECT_EQ(parse_seconds("15.5"), (Seconds{15, 500'000'000}));
    // Digits past the third decimal are cut, not rounded: 15.1239 keeps 123 milliseconds, held as
    // nanoseconds.
    EXPECT_EQ(parse_seconds("15.1239"), (Seconds{15, 123'000'000}));
    EXPECT_FALSE(parse_seconds("+5"));
    EXPECT_FALSE(parse_seconds("5."));
}

// Local times across the clock changes of New York and Berlin agree with python3's
// zoneinfo, fold 0: a skipped time with the offset before the change, a repeated one the
// earlier instant.
TEST(ImportDates, LocalTimesAgreeWithZoneinfo) {
    auto const script = zorv_test::temp_path("zoneinfo_oracle.py");
    // Each day is stepped through from 00:00 to 03:45, which covers the change in both zones. The
    // T in the local time keeps it free of spaces, so each output line splits into exactly three
    // words.
    std::ofstream(script)
        << "from datetime import datetime, timedelta, timezone\n"
           "from zoneinfo import ZoneInfo\n"
           "for zone, days in (('America/New_York', ('2025-03-09', '2025-11-02')), ('Europe/Berlin', ('2025-03-30', '2025-10-26'))):\n"
           "    for day in days:\n"
           "        for minutes in range(0, 240, 15):\n"
           "            local = datetime.fromisoformat(day) + timedelta(minutes=minutes)\n"
           "            utc = local.replace(tzinfo=ZoneInfo(zone), fold=0).astimezone(timezone.utc)\n"
           "            print(zone, local.strftime('%Y-%m-%dT%H:%M'), utc.strftime('%Y-%m-%dT%H:%M:%SZ'))\n";
    std::istringstream lines(zorv_test::command_output(ZORV_PYTHON3 " " + script));
    std::string zone, local, utc;
    std::size_t compared = 0;
    while (lines >> zone >> local >> utc) {
        EXPECT_EQ(instant_of(local, zone), utc) << zone << " " << local;
        ++compared;
    }
    // Two zones, two days each and 16 quarter hours make 64. Without this count, a script that
    // printed nothing would let the test pass with no comparison made.
    EXPECT_EQ(compared, 64u);
}

}
