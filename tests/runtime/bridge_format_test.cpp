// The bridge functions for the clock, formatting and the log. Formatted texts are
// compared with the core formatting module's own results, in both locales.
#include "bridge_functions.h"
#include "fixtures/log_capture.h"

#include "core/format/moment.h"
#include "core/format/moment_text.h"
#include "core/format/number.h"
#include "core/format/zone.h"
#include "core/json.h"
#include "core/json/read.h"


#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace json = zorv_core::json;
namespace format = zorv_core::format;
using zorv_runtime::Locale;
using zorv_runtime_tests::BridgeFunctions;

// Bridge answers arrive as compact JSON, so an expected text needs the same quotes and escapes:
// $1,234.56 is compared as "$1,234.56" with its quotes.
std::string quoted(std::string const& text) { return json::compact(json::Value(text)); }

// Takes JSON text, so a date string carries its own quotes inside the argument. Both results are
// dereferenced directly, so pass only values that parse and are dates.
format::Moment moment(char const* value) { return *format::Moment::from_json(*json::parse(value)); }

TEST(BridgeFormat, TheClock) {
    BridgeFunctions bridge;
    bridge.clock().now = 1'700'000'123'456;
    bridge.clock().elapsed = std::chrono::microseconds(1500);
    EXPECT_EQ(bridge.answer("now", "[]"), "1700000123456");
    // 1500 microseconds are 1.5 milliseconds: unlike now, sinceStart keeps the fraction. Comparing
    // JSON values here leaves the way the number is written out of the check.
    EXPECT_EQ(*bridge.call("sinceStart", "[]"), json::Value(1.5));
    // Whole seconds and the nanoseconds past them are added as seconds first, then
    // turned into milliseconds, which can land one step away from dividing nanoseconds.
    bridge.clock().elapsed = std::chrono::nanoseconds(4'110'200'328'628);
    // Here the clock reads 4110 s and 200,328,628 ns. Dividing the nanoseconds by a million would
    // print 4110200.328628, so the exact text shows which way the sum was done.
    EXPECT_EQ(bridge.answer("sinceStart", "[]"), "4110200.3286279994");
}

TEST(BridgeFormat, MoneyAndNumbersInBothLocales) {
    // A missing or non-numeric amount is no error: the bridge must answer what the formatting
    // module gives for NaN.
    auto const nan = std::numeric_limits<double>::quiet_NaN();
    for (auto locale : {Locale::English, Locale::Japanese}) {
        SCOPED_TRACE(locale == Locale::English ? "English" : "Japanese");
        BridgeFunctions bridge({.locale = locale});
        std::string const own = locale == Locale::English ? "USD" : "JPY";
        struct Case { char const* name; char const* arguments; std::string answer; };
        // A currency that is not text, like 5, falls back to the locale's just as a blank one
        // does. A text amount such as "12" is not converted. The 20-digit number does not fit a
        // signed 64-bit integer, so its row checks that the value goes through as a double.
        Case const cases[] = {
            {"formatMoney", "[123456]", format::money(own, 123456)},
            {"formatMoney", R"([123456, "  "])", format::money(own, 123456)},  // a blank currency is the locale's
            {"formatMoney", R"([123456, 5])", format::money(own, 123456)},
            {"formatMoney", R"([-250, "EUR"])", format::money("EUR", -250)},
            {"formatMoney", R"([250, " eur"])", format::money(" eur", 250)},   // passed on untrimmed
            {"formatMoney", R"(["12", "EUR"])", format::money("EUR", nan)},    // not a number
            {"formatMoney", "[]", format::money(own, nan)},
            {"formatNumber", "[1234567.8915]", format::number(1234567.8915)},
            {"formatNumber", "[-42]", format::number(-42)},
            {"formatNumber", "[18446744073709551615]", format::number(18446744073709551615.0)},
            {"formatNumber", R"(["7"])", format::number(nan)},
            {"formatNumber", "[]", format::number(nan)},
        };
        for (auto const& c : cases)
            EXPECT_EQ(bridge.answer(c.name, c.arguments), quoted(c.answer)) << c.name << " " << c.arguments;
    }
    // Anchors that do not lean on the module under comparison.
    EXPECT_EQ(BridgeFunctions().answer("formatMoney", "[123456]"), quoted("$1,234.56"));
    // Amounts count the currency's smallest unit. The yen has no smaller one, so 1234 stays
    // ¥1,234, while 123456 in dollars becomes $1,234.56.
    EXPECT_EQ(BridgeFunctions({.locale = Locale::Japanese}).answer("formatMoney", R"([1234, "  "])"), quoted("¥1,234"));
}

TEST(BridgeFormat, DatesInBothLocalesAndZones) {
    auto const tokyo = *format::Zone::named("Asia/Tokyo");
    auto const york = *format::Zone::named("America/New_York");
    // The loop runs over the formatting module's locale, which format::date takes, and maps it to
    // the runtime's locale for the bridge, so both sides of each comparison use the same language.
    for (auto locale : {format::Locale::English, format::Locale::Japanese}) {
        SCOPED_TRACE(locale == format::Locale::English ? "English" : "Japanese");
        BridgeFunctions bridge({.zone = "Asia/Tokyo",
                                .locale = locale == format::Locale::English ? Locale::English : Locale::Japanese});
        // This moment is 2023-11-14T22:13:20Z, the same one the ISO row spells out. It is 07:13 on
        // November 15 in Tokyo but 17:13 on November 14 in New York, so using the wrong zone
        // changes the time and even the day.
        auto const at = moment("1700000000000");
        struct Case { char const* arguments; std::string answer; };
        // Optional arguments of the wrong type are ignored, not refused: a style of 5 means short
        // and a zone of 3 means the app's zone. Texts that name no known style or zone are errors,
        // as RefusedDates shows.
        Case const cases[] = {
            {"[1700000000000]", format::date(at, "short", locale, tokyo)},
            {R"([1700000000000, "long"])", format::date(at, "long", locale, tokyo)},
            {R"([1700000000000, "time"])", format::date(at, "time", locale, tokyo)},
            {R"([1700000000000, 5])", format::date(at, "short", locale, tokyo)},           // not a text: short
            {R"([1700000000000, "time", ""])", format::date(at, "time", locale, tokyo)},   // empty: the app's zone
            {R"([1700000000000, "time", "America/New_York"])", format::date(at, "time", locale, york)},
            {R"(["2024-02-29", "long"])", format::date(moment(R"("2024-02-29")"), "long", locale, tokyo)},
            {R"(["2023-11-14T22:13:20Z", "time", 3])", format::date(at, "time", locale, tokyo)},
        };
        for (auto const& c : cases)
            EXPECT_EQ(bridge.answer("formatDate", c.arguments), quoted(c.answer)) << c.arguments;
    }
    BridgeFunctions bridge;
    // Fixed texts, so these two lines hold without the formatting module. The default bridge is
    // English and in UTC, where 0 is midnight on January 1, 1970.
    EXPECT_EQ(bridge.answer("formatDate", "[0]"), quoted("Jan 1, 1970"));
    // A zone in the arguments wins over the bridge's own UTC: midnight there is nine in the
    // morning in Tokyo.
    EXPECT_EQ(bridge.answer("formatDate", R"([0, "time", "Asia/Tokyo"])"), quoted("9:00 AM"));
}

TEST(BridgeFormat, RefusedDates) {
    BridgeFunctions bridge;
    // The refused value comes before this text as JSON: a text keeps its quotes, and a missing
    // argument reads as null.
    std::string const not_a_date = " is not a date: use a number of milliseconds or an ISO 8601 string";
    struct Case { char const* name; char const* arguments; std::string answer; };
    // Style names are matched by case, so "Short" is refused. The row with true and "Short" is
    // wrong in both arguments, and its error names only the date.
    Case const cases[] = {
        {"formatDate", R"([0, "Short"])", R"(error: "Short" is not a date style: use "short", "long" or "time")"},
        {"formatDate", R"([0, "short", "Mars/Olympus"])",
         R"(error: "Mars/Olympus" is not a time zone: use an IANA name such as "Europe/London" or "America/New_York")"},
        {"formatDate", "[]", "error: null" + not_a_date},  // the moment is read before the style
        {"formatDate", R"([true, "Short"])", "error: true" + not_a_date},
        {"formatDate", R"(["soon"])", "error: \"soon\"" + not_a_date},
        {"formatRelative", R"([{}])", "error: {}" + not_a_date},
    };
    for (auto const& c : cases)
        EXPECT_EQ(bridge.answer(c.name, c.arguments), c.answer) << c.name << " " << c.arguments;
}

TEST(BridgeFormat, RelativeToTheClockInTheAppsZone) {
    auto const tokyo = *format::Zone::named("Asia/Tokyo");
    for (auto locale : {format::Locale::English, format::Locale::Japanese}) {
        BridgeFunctions bridge({.zone = "Asia/Tokyo",
                                .locale = locale == format::Locale::English ? Locale::English : Locale::Japanese});
        bridge.clock().now = 1'700'000'000'500;
        // The clock's time again, split into seconds and nanoseconds: 1,700,000,000,500 ms is
        // 1,700,000,000 s and 500,000,000 ns. Change both together, or the expected texts are
        // reckoned from another moment.
        auto const now = format::Instant{1'700'000'000, 500'000'000};
        // Measured from the clock, these are half a second ago, three days and half a second ago,
        // almost three and a half days ahead, and a date without a time.
        for (char const* value : {"1700000000000", "1699740800000", "1700300000000", R"("2023-11-13")"})
            EXPECT_EQ(bridge.answer("formatRelative", std::string("[") + value + "]"),
                      quoted(format::relative(moment(value), now, locale, tokyo)))
                << value;
    }
    BridgeFunctions bridge;
    bridge.clock().now = 1'700'000'000'000;
    // The gap is 259,200,000 ms, exactly three days of 86,400,000 ms.
    EXPECT_EQ(bridge.answer("formatRelative", "[1699740800000]"), quoted("3 days ago"));
}

TEST(BridgeFormat, WeekdaysFromThePersonsFirstDay) {
    // The setting counts Monday as 1 up to Sunday as 7, but the answers number Sunday 0. A week
    // set to start on 7 therefore begins with day 0, as the Japanese case shows.
    BridgeFunctions monday({.weeks_on = 1});
    EXPECT_EQ(monday.answer("formatWeekdays", "[]"),
              R"([{"day":1,"short":"Mon","long":"Monday"},{"day":2,"short":"Tue","long":"Tuesday"},)"
              R"({"day":3,"short":"Wed","long":"Wednesday"},{"day":4,"short":"Thu","long":"Thursday"},)"
              R"({"day":5,"short":"Fri","long":"Friday"},{"day":6,"short":"Sat","long":"Saturday"},)"
              R"({"day":0,"short":"Sun","long":"Sunday"}])");
    BridgeFunctions japanese({.locale = Locale::Japanese, .weeks_on = 7});
    EXPECT_EQ(japanese.answer("formatWeekdays", "[]"),
              R"([{"day":0,"short":"日","long":"日曜日"},{"day":1,"short":"月","long":"月曜日"},)"
              R"({"day":2,"short":"火","long":"火曜日"},{"day":3,"short":"水","long":"水曜日"},)"
              R"({"day":4,"short":"木","long":"木曜日"},{"day":5,"short":"金","long":"金曜日"},)"
              R"({"day":6,"short":"土","long":"土曜日"}])");
    // The loop's new first weekday counts from the next call on.
    japanese.loop().setup.weeks_on = 6;
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // list begins. After Saturday, day 6, the numbering wraps to 0.
    EXPECT_EQ(japanese.answer("formatWeekdays", "[]").rfind(R"([{"day":6,"short":"土","long":"土曜日"},{"day":0,)", 0), 0u);
}

// Levels are read exactly; everything else, "Warn" included, is information.
TEST(BridgeFormat, LogLines) {
    zorv_test::LogCapture log;
    BridgeFunctions bridge;
    // A level that is not text counts as information, and a message that is not text, or is
    // missing, is logged as an empty line. The function answers null in each case.
    for (char const* arguments : {R"(["error", "a"])", R"(["warn", "b"])", R"(["debug", "c"])", R"(["Warn", "d"])",
                                  R"([3, "e"])", R"(["info", {"x": 1}])", "[]"})
        EXPECT_EQ(bridge.answer("log", arguments), "null") << arguments;
    // Raised only after the seven calls above, so their debug and information lines are kept. The
    // call below still answers null although its line is dropped.
    log.set_level(zorv_core::log::Level::Warning);
    EXPECT_EQ(bridge.answer("log", R"(["info", "hidden"])"), "null");
    // One line for each of the seven calls, in order, and none for "hidden". The script's "warn"
    // is written as "warning", and "board" is the app id that BridgeFunctions sets up.
    std::vector<std::string> const expected{
        "error [zorv_runtime::app] board: a\n", "warning [zorv_runtime::app] board: b\n",
        "debug [zorv_runtime::app] board: c\n", "info [zorv_runtime::app] board: d\n",
        "info [zorv_runtime::app] board: e\n",  "info [zorv_runtime::app] board: \n",
        "info [zorv_runtime::app] board: \n"};
    EXPECT_EQ(log.lines("[zorv_runtime::app]"), expected);
}

}
