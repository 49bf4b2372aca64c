/*
 * Checks the reader of POSIX zone rules and the function that finds the rule text at the end of a
 * TZif file. parse_posix_zone turns a rule into a zone or refuses it, and posix_offset_at then
 * works out the offset at an instant from that zone alone, with no list of transitions.
 * tzif_footer supplies such rule text from a file's bytes, and can find an empty rule or none at
 * all.
 */
#include "core/format/posix_zone.h"

#include <gtest/gtest.h>

using namespace zorv_core::format;

// Offsets from glibc's own reading of the same rules (python3 with TZ set and
// time.tzset()): random instants, then the transitions of one year and the second
// before each (seed 4). The rules cover every form: month-week-day, Julian days with and
// without February 29, negative and past-midnight times, half-hour and explicit offsets.
TEST(MomentZoneRule, OffsetsMatchGlibcForEveryRuleForm) {
    // A rule counts its offsets west of UTC, while the result counts east: EST5 gives -18000 and
    // JST-9 gives 32400.
    struct Case { std::string_view rule; std::int64_t seconds; std::int32_t offset; };
    // Without an offset of its own, daylight time is one hour ahead, so YST-2YDT goes from 7200 to
    // 10800; XDT4:30 states its own, -16200. A change without a time happens at 02:00 on the clock
    // in force before it. Times may leave the day: in 2024, M10.5.0/-1 means 23:00 on October 26
    // at -02, which is 01:00 UTC on October 27, or 1729990800.
    Case const cases[] = {
        {"EST5EDT,M3.2.0,M11.1.0", 1013818839, -18000},
        {"EST5EDT,M3.2.0,M11.1.0", 1302657532, -14400},
        {"EST5EDT,M3.2.0,M11.1.0", 443094727, -18000},
        {"EST5EDT,M3.2.0,M11.1.0", 3382930799, -18000},
        {"EST5EDT,M3.2.0,M11.1.0", 3382930800, -14400},
        {"EST5EDT,M3.2.0,M11.1.0", 3403490399, -14400},
        {"EST5EDT,M3.2.0,M11.1.0", 3403490400, -18000},
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", 2056767043, -10800},
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", 665600858, -10800},
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", 386977619, -7200},
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", 1711846799, -10800},
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", 1711846800, -7200},
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", 1729990799, -7200},
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", 1729990800, -10800},
        {"ACST-9:30ACDT,M10.1.0,M4.1.0/3", 85114131, 34200},
        {"ACST-9:30ACDT,M10.1.0,M4.1.0/3", 1724820278, 34200},
        {"ACST-9:30ACDT,M10.1.0,M4.1.0/3", 2359662950, 37800},
        {"ACST-9:30ACDT,M10.1.0,M4.1.0/3", 1933172999, 37800},
        {"ACST-9:30ACDT,M10.1.0,M4.1.0/3", 1933173000, 34200},
        {"ACST-9:30ACDT,M10.1.0,M4.1.0/3", 1948897799, 34200},
        {"ACST-9:30ACDT,M10.1.0,M4.1.0/3", 1948897800, 37800},
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 3437916671, 39600},
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 3286348376, 39600},
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 252746182, 39600},
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 1838213999, 39600},
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 1838214000, 37800},
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 1853940599, 37800},
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 1853940600, 39600},
        {"XST5XDT4:30,J60/2,J300/2", 2234840151, -16200},
        {"XST5XDT4:30,J60/2,J300/2", 2305023086, -18000},
        {"XST5XDT4:30,J60/2,J300/2", 1547240115, -18000},
        {"XST5XDT4:30,J60/2,J300/2", 1930114799, -18000},
        {"XST5XDT4:30,J60/2,J300/2", 1930114800, -16200},
        {"XST5XDT4:30,J60/2,J300/2", 1950848999, -16200},
        {"XST5XDT4:30,J60/2,J300/2", 1950849000, -18000},
        {"YST-2YDT,59/1:30,300/25", 3348981651, 7200},
        {"YST-2YDT,59/1:30,300/25", 741588490, 10800},
        {"YST-2YDT,59/1:30,300/25", 3551386827, 10800},
        {"YST-2YDT,59/1:30,300/25", 1709162999, 7200},
        {"YST-2YDT,59/1:30,300/25", 1709163000, 10800},
        {"YST-2YDT,59/1:30,300/25", 1730066399, 10800},
        {"YST-2YDT,59/1:30,300/25", 1730066400, 7200},
        {"JST-9", 1124077024, 32400},
        {"JST-9", 920842827, 32400},
        {"JST-9", 4049979598, 32400},
        {"<-0330>3:30", 3560184493, -12600},
        {"<-0330>3:30", 2751736755, -12600},
        {"<-0330>3:30", 3464545456, -12600},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + std::to_string(c.seconds));
        auto zone = parse_posix_zone(c.rule);
        // Stops before the zone is dereferenced below, which a refused rule would not allow.
        ASSERT_TRUE(zone);
        EXPECT_EQ(posix_offset_at(*zone, c.seconds), c.offset);
    }
}

// Refused are a name under three letters, a missing offset, a start without an end, month 13, week
// 0, day J0 (J days count from 1), an unclosed "<" and leftover text after a complete rule.
TEST(MomentZoneRule, RefusesMalformedRulesAndReadsTheFooter) {
    for (std::string_view rule : {"", "ES5", "EST", "EST5EDT,M3.2.0", "EST5EDT,M13.2.0,M11.1.0", "EST5EDT,M3.0.0,M11.1.0",
                                  "EST5EDT,J0,J100", "<EST5", "EST5EDT,M3.2.0,M11.1.0x"}) {
        SCOPED_TRACE(rule);
        EXPECT_FALSE(parse_posix_zone(rule));
    }
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of the literal; a view made from a plain character pointer
    // would end at the first zero byte, before the footer.
    EXPECT_EQ(tzif_footer("TZif2\0\0\nEST5EDT,M3.2.0,M11.1.0\n"sv), "EST5EDT,M3.2.0,M11.1.0");
    // An empty footer is found and is empty, which differs from the missing footer below.
    EXPECT_EQ(tzif_footer("TZif2\0\0\n\n"sv), "");
    EXPECT_FALSE(tzif_footer("TZif\0\0\0\nEST5\n"sv));  // version 1 files have no rule
}
