#include "controls_fixture.h"

#include "ui/controls/date_picker.h"

#include <gtest/gtest.h>

using namespace zorv_ui::controls;
using controls_tests::Page;

namespace {

// A picker in `mode` whose reports become its value; today is 2025-01-15 (a Wednesday)
// in UTC, weeks start on `first`, English unless `japanese`.
struct Form {
    std::optional<std::string> value;
    date::Mode mode;
    std::vector<std::string> reports;
    std::optional<std::string> zone;
    Page page;

    explicit Form(date::Mode m = date::Mode::Date, std::optional<std::string> start = std::nullopt, int first = 7,
                  bool japanese = false, std::optional<std::string> tz = std::nullopt)
        : value(std::move(start)), mode(m), zone(std::move(tz)), page([this](gui::Window& w, gui::App& app) {
              DatePicker p("when");
              p.value = value;
              p.mode = mode;
              if (zone)
                  std::move(p).time_zone(*zone);
              auto built = std::move(p).on_change([this](std::string const& text, gui::Window& win, gui::App&) {
                  reports.push_back(text);
                  value = text;
                  win.refresh();
              });
              return gui::Element(gui::div().p(10).child(std::move(built).into_any_element(w, app)));
          }, {600, 600}) {
        Dates dates;
        dates.first_weekday = first;
        dates.locale = japanese ? zorv_core::format::Locale::Japanese : zorv_core::format::Locale::English;
        dates.now_seconds = [] { return std::int64_t{1736942400}; };  // 2025-01-15T12:00:00Z
        date::use_dates(dates, page.host.app());
        page.redraw();
    }
    void settle() { page.window->advance(gui::Duration::ms(200)); }
    std::string title() { return page.w().bounds_of("title") ? "shown" : "hidden"; }
};

}

TEST(DatePickerControl, TheGridShowsSixWeeksOfCellsNamedByTheirDates) {
    for (auto [first, start] : {std::pair{7, "2024-12-29"}, std::pair{1, "2024-12-30"}}) {
        Form f(date::Mode::Date, std::nullopt, first);
        f.page.window->click(f.page.centre("when"));
        f.settle();
        ASSERT_TRUE(f.page.window->bounds(start)) << start;
        int cells = 0;
        for (auto const& [id, b] : f.page.w().element_bounds())
            if (id.size() == 10 && id[4] == '-' && id[7] == '-') {
                ++cells;
                EXPECT_EQ(b.size, (gui::Size{32, 32}));
            }
        EXPECT_EQ(cells, 42);
        EXPECT_EQ(f.page.bounds(start).top(), f.page.bounds("days").top());
    }
}

TEST(DatePickerControl, KeysOpenMoveAndPickADay) {
    Form f;
    f.page.key("tab");
    f.page.key("down");
    f.settle();
    ASSERT_TRUE(f.page.window->bounds("days"));
    EXPECT_EQ(f.page.rings(), 1);  // opened by the keyboard: the cursor ring at once, on today
    f.page.key("right");
    f.page.key("down");  // a week on
    f.page.key("enter");
    f.settle();
    EXPECT_EQ(f.reports, (std::vector<std::string>{"2025-01-23"}));
    EXPECT_FALSE(f.page.window->bounds("days"));

    // Opening on the value; pagedown shows the next month with the same day highlighted.
    f.page.key("down");
    f.settle();
    f.page.key("pagedown");
    f.page.key("shift-pageup");
    f.page.key("space");
    EXPECT_EQ(f.reports.back(), "2024-02-23");
}

TEST(DatePickerControl, ClickingADayOfTheNextMonthPicksIt) {
    Form f(date::Mode::Date, "2025-01-05");
    f.page.window->click(f.page.centre("when"));
    f.settle();
    f.page.window->click(f.page.centre("2025-02-01"));
    f.settle();
    EXPECT_EQ(f.reports, (std::vector<std::string>{"2025-02-01"}));
    // The value's day again: closes, reports nothing.
    f.page.window->click(f.page.centre("when"));
    f.settle();
    f.page.window->click(f.page.centre("2025-02-01"));
    EXPECT_EQ(f.reports.size(), 1u);
}

TEST(DatePickerControl, TypingIntoTheTimePartsOfATwentyFourHourClock) {
    Form f(date::Mode::Time, "09:30", 7, true);
    EXPECT_FALSE(f.page.window->bounds("meridiem"));
    f.page.window->click(f.page.centre("hour"));
    f.page.window->type("13");
    f.page.window->type("5");  // now in the minute part: 05, waiting for a second digit
    f.page.window->type("9");
    EXPECT_EQ(f.reports, (std::vector<std::string>{"01:30", "13:30", "13:05", "13:59"}));
    f.page.key("up");
    EXPECT_EQ(f.reports.back(), "13:00");  // minutes wrap without moving the hour
}

TEST(DatePickerControl, TheMeridiemPartOfATwelveHourClock) {
    Form f(date::Mode::Time, "09:30");
    f.page.window->click(f.page.centre("meridiem"));
    f.page.window->type("p");
    f.page.window->type("p");
    EXPECT_EQ(f.reports, (std::vector<std::string>{"21:30"}));
}

TEST(DatePickerControl, ATimeInTheSpringGapReportsTheInstantAnHourLater) {
    Form f(date::Mode::DateTime, "2025-03-30", 7, true, "Europe/Paris");
    f.page.window->click(f.page.centre("when"));
    f.settle();
    ASSERT_TRUE(f.page.window->bounds("hour"));
    f.page.window->click(f.page.centre("hour"));
    f.page.window->type("02");
    f.page.window->type("30");
    // "0" leaves 00:00 as it was. 02:00 falls in the gap and lands on 03:00 local; the
    // value comes back as an instant read in Paris again, so the minutes go onto 03:xx.
    EXPECT_EQ(f.reports, (std::vector<std::string>{"2025-03-30T01:00:00Z", "2025-03-30T01:03:00Z", "2025-03-30T01:30:00Z"}));
}

TEST(DatePickerControl, DateSettingsDefaultToSundayAndEnglishUntilInstalled) {
    gui::headless::Host host;
    auto const defaults = date::dates_of(host.app());
    EXPECT_EQ(defaults.first_weekday, 7);
    EXPECT_EQ(defaults.locale, zorv_core::format::Locale::English);
    Dates monday;
    monday.first_weekday = 1;
    date::use_dates(monday, host.app());
    EXPECT_EQ(date::dates_of(host.app()).first_weekday, 1);
    EXPECT_TRUE(date::dates_of(host.app()).now_seconds);  // the wall clock when none is given

    // A new week start shows in the next frame of an open calendar.
    Form f(date::Mode::Date, "2025-01-05");
    f.page.window->click(f.page.centre("when"));
    f.settle();
    EXPECT_EQ(f.page.bounds("2024-12-29").top(), f.page.bounds("days").top());
    Dates next;
    next.first_weekday = 1;
    next.now_seconds = [] { return std::int64_t{1736942400}; };
    date::use_dates(next, f.page.host.app());
    f.page.redraw();
    EXPECT_EQ(f.page.bounds("2024-12-30").top(), f.page.bounds("days").top());
    EXPECT_FALSE(f.page.window->bounds("2024-12-29"));
}
