/*
 * Compares the wording of moments with what GNU date prints for the same instants in three zones,
 * so most expected texts come from a second implementation rather than from the code under test.
 * Commands pass through run, which splits their output into lines, and at builds on it to turn a
 * local date and time into milliseconds. The tests hand those numbers to day_and_time, day and
 * when. Both kinds of date command set LC_ALL=C, since another locale would change the month
 * names.
 */
#include "app/time.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zorv_mac::time {
namespace {

using zorv_core::format::Zone;

constexpr std::array<char const*, 3> zones{"UTC", "Europe/Berlin", "Asia/Tokyo"};

// GNU date as the oracle: its output for a command line, one line per entry.
std::vector<std::string> run(std::string const& command) {
    // getline drops the newline and adds no empty entry after the last one, so entry i is the
    // output's line i. A command that prints nothing gives an empty vector.
    std::vector<std::string> lines;
    std::istringstream in(zorv_test::command_output(command));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The moment (ms) of a local date and time in a zone, as date reads it.
std::int64_t at(char const* zone, std::string const& local) {
    // date's %s counts whole seconds, hence the factor: "1970-01-02 00:00" in UTC prints 86400 and
    // becomes 86'400'000.
    auto lines = run(std::string("LC_ALL=C TZ=") + zone + " date -d '" + local + "' +%s");
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. That is why the next line has to handle an empty result itself.
    EXPECT_EQ(lines.size(), 1u) << local;
    return lines.empty() ? 0 : std::stoll(lines[0]) * 1000;
}

Zone zone_named(char const* name) { return Zone::named(name).value(); }

TEST(TimeWording, DayAndTimeAndDayMatchDate) {
    // Around the epoch, daylight-saving changes, leap days, year ends and the last moment.
    std::vector<std::int64_t> seconds{0,          59,         951782400,  951868799,  1711846799, 1711846800,
                                      1729990800, 1735689599, 1735689600, 1772701620, 4102444799, 253402207200};
    for (auto const* name : zones) {
        // The zone's own name can't go into the file name, as its slash would be read as a folder.
        // The first letter picks the short name, so a zone added to the list would share "tokyo"
        // unless it gets a branch here.
        auto const file = zorv_test::temp_path(std::string("moments-") + (name[0] == 'U' ? "utc" : name[0] == 'E' ? "berlin" : "tokyo"));
        {
            // The inner block closes the stream, which writes out its buffer before date opens the
            // file.
            std::ofstream out(file);
            for (auto s : seconds)
                out << "@" << s << "\n";
        }
        auto const prefix = std::string("LC_ALL=C TZ=") + name + " date -f " + file;
        // With -f, one date process words all the moments, one line each, so a process per format
        // is enough. The "-" in %-d drops the padding of single-digit days.
        auto const full = run(prefix + " '+%B %-d, %Y, %H:%M'");
        auto const same_year = run(prefix + " '+%B %-d'");
        auto const other_year = run(prefix + " '+%B %-d, %Y'");
        auto const years = run(prefix + " +%Y");
        // Removed before the ASSERT below, which would leave the test early and the file behind.
        std::remove(file.c_str());
        ASSERT_EQ(full.size(), seconds.size()) << name;
        auto const zone = zone_named(name);
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            // The last millisecond of the second, to catch rounding up: 59 s becomes 59'999 ms and
            // must still read 00:00, not 00:01.
            auto const moment = seconds[i] * 1000 + 999;
            EXPECT_EQ(day_and_time(moment, zone), full[i]) << name << " @" << seconds[i];
            // "now" in the middle of the moment's local year, then of 2030.
            auto const mid_year = at(name, years[i] + "-07-01 12:00");
            EXPECT_EQ(day(moment, mid_year, zone), same_year[i]) << name << " @" << seconds[i];
            // A moment in 2030 would share its year with this "now" and rightly get the short
            // form.
            if (years[i] != "2030") {
                EXPECT_EQ(day(moment, at(name, "2030-07-01 12:00"), zone), other_year[i]) << name << " @" << seconds[i];
            }
        }
    }
}

TEST(TimeWording, OutOfRangeMomentsAreEmpty) {
    auto const zone = Zone::utc();
    // One step below the range, one step above it, and the lowest value the type holds.
    for (std::int64_t moment : {std::int64_t{-1}, max_moment + 1, INT64_MIN}) {
        EXPECT_EQ(day_and_time(moment, zone), "");
        EXPECT_EQ(day(moment, 0, zone), "");
        EXPECT_EQ(when(moment, 0, zone), "");
    }
    // The upper bound is inclusive: max_moment itself still has a wording.
    EXPECT_EQ(day_and_time(max_moment, zone), "December 30, 9999, 22:00");
}

TEST(TimeWording, WhenByAgeAndCalendarDay) {
    struct Case {
        char const* now;
        char const* moment;  // local, in the same zone; or empty to use offset_ms
        std::int64_t offset_ms;  // moment = now - offset_ms when moment is empty
        char const* expected;
    };
    // Age decides first, then the calendar day. Under an hour, 23:00 seen at 23:40 is "40 min
    // ago"; from an hour on the local day counts, so 23:30 seen at 00:30 is "Yesterday" although
    // only one hour old. Weekday names reach six days back, and the seventh day gets a date, with
    // its year only when that differs from now's.
    std::vector<Case> const cases{
        {"2026-03-05 12:00", "", 0, "Just now"},
        {"2026-03-05 12:00", "", 59'999, "Just now"},
        {"2026-03-05 12:00", "", 60'000, "1 min ago"},
        {"2026-03-05 12:00", "", 3'599'999, "59 min ago"},
        {"2026-03-05 12:00", "", 3'600'000, "11:00"},
        {"2026-03-05 00:30", "", 3'600'000, "Yesterday"},
        {"2026-03-05 12:00", "", -5'000, "12:00"},  // a few seconds ahead: its time
        {"2026-03-05 23:40", "2026-03-05 23:00", 0, "40 min ago"},
        {"2026-03-06 00:30", "2026-03-05 23:00", 0, "Yesterday"},
        {"2026-03-06 10:00", "2026-03-05 23:00", 0, "Yesterday"},
        {"2026-03-05 09:00", "2026-03-05 21:15", 0, "21:15"},  // later today
        {"2026-03-05 12:00", "2026-03-03 12:00", 0, "Tue"},
        {"2026-03-05 12:00", "2026-02-27 08:00", 0, "Fri"},  // six days
        {"2026-03-05 12:00", "2026-02-26 12:00", 0, "Feb 26"},
        {"2026-01-01 08:00", "2025-12-31 22:00", 0, "Yesterday"},
        {"2026-01-01 08:00", "2025-12-28 10:00", 0, "Sun"},
        {"2026-01-01 08:00", "2025-12-20 10:00", 0, "Dec 20, 2025"},
        {"2026-03-05 12:00", "2026-03-06 09:00", 0, "Mar 6"},  // tomorrow
        {"2025-12-31 12:00", "2026-01-01 09:00", 0, "Jan 1, 2026"},
    };
    for (auto const* name : zones) {
        auto const zone = zone_named(name);
        for (auto const& c : cases) {
            auto const now = at(name, c.now);
            // An empty text selects the offset: noon less 60'000 ms is 11:59, and a negative
            // offset of -5'000 gives a moment five seconds ahead of now.
            auto const moment = *c.moment ? at(name, c.moment) : now - c.offset_ms;
            EXPECT_EQ(when(moment, now, zone), c.expected) << name << " now " << c.now << " moment " << c.moment << " -" << c.offset_ms;
        }
    }
    // A clock before 1970 counts as the epoch itself.
    EXPECT_EQ(when(0, -5, Zone::utc()), "Just now");
}

}
}
