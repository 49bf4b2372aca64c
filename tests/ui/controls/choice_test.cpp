/*
 * Drives a segmented track and a tab row with clicks, keys and a hand-moved clock, and checks what
 * they report and where their parts are drawn. The choice lives in the test: each build reads the
 * test's values, a handler records the report, writes the value back and asks for a refresh, and
 * the next frame shows it. A test may also set a value directly, but it must then redraw before it
 * measures anything.
 */
#include "controls_fixture.h"

#include "ui/controls/choice.h"

#include <gtest/gtest.h>

using namespace zorv_ui::controls;
using controls_tests::Page;

namespace {

// Segments and tabs over the same four options, each drawn from a value the test holds.
struct Choices {
    std::optional<std::string> seg = "b", tab = "a";
    bool disabled = false;
    std::vector<std::string> reports;
    // Stays the last member: members are initialised in declaration order, and the page's builder
    // reads the choices and the disabled flag through this.
    Page page;

    Choices()
        : page([this](gui::Window& w, gui::App& app) {
              std::vector<SegmentOption> so;
              std::vector<TabOption> to;
              for (auto v : {"a", "b", "c", "dddd"}) {
                  so.push_back({v, std::string("Label ") + v, {}});
                  to.push_back({v, std::string("Tab ") + v, {}});
              }
              Segmented s{so, "seg", seg, {}, disabled};
              auto segmented = std::move(s).on_change([this](std::string const& v, gui::Window& win, gui::App&) {
                  reports.push_back("seg " + v);
                  // Without this write-back the next key would step from the old option: after a
                  // click on c, "right" would start from b and report c again.
                  seg = v;
                  win.refresh();
              });
              Tabs t{to, "tabs", tab, gui::Element(gui::div().id("content").h(20)), {}, {}};
              auto tabs = std::move(t).on_change([this](std::string const& v, gui::Window& win, gui::App&) {
                  reports.push_back("tab " + v);
                  tab = v;
                  win.refresh();
              });
              return gui::Element(gui::div()
                                      .flex_col()
                                      .gap(20)
                                      .p(10)
                                      .child(std::move(segmented).into_any_element(w, app))
                                      .child(std::move(tabs).into_any_element(w, app)));
          }) {}
};

}

TEST(Choice, KeysFindTheirOptionWithoutWrapping) {
    // With nothing chosen, Previous enters at the last option (3 of 4) and Next at the first. At
    // either end the same index comes back, so a caller sees no change, and a count of 0 finds
    // nothing even when index 0 is given.
    struct Case {
        Step step;
        std::optional<std::size_t> chosen;
        std::size_t count;
        std::optional<std::size_t> found;
    } const cases[] = {
        {Step::Previous, std::nullopt, 4, 3}, {Step::Next, std::nullopt, 4, 0}, {Step::Previous, 0, 4, 0},
        {Step::Next, 3, 4, 3},  {Step::Next, 1, 4, 2}, {Step::First, 2, 4, 0}, {Step::Last, 0, 4, 3},
        {Step::Next, 0, 0, std::nullopt},
    };
    for (auto const& c : cases)
        EXPECT_EQ(stepped(c.step, c.chosen, c.count), c.found) << static_cast<int>(c.step);
}

TEST(Choice, SegmentsReportOtherOptionsByClickAndKeysAndKeepTheirWidths) {
    Choices c;
    // Measured while b is still chosen, so it is the unchosen width of segment 2.
    auto const before = c.page.bounds("segment#2").size.width;
    ASSERT_TRUE(c.page.window->click_element("segment#1"));  // the chosen one: nothing
    ASSERT_TRUE(c.page.window->click_element("segment#2"));
    c.page.window->run_until_idle();
    EXPECT_EQ(c.page.bounds("segment#2").size.width, before);  // weight 500 now, same width
    c.page.key("right");
    c.page.key("right");  // on the last: nothing
    c.page.key("home");
    // The click gives c, the first "right" gives dddd, the second stays there silently, and "home"
    // goes to a.
    EXPECT_EQ(c.reports, (std::vector<std::string>{"seg c", "seg dddd", "seg a"}));
    EXPECT_EQ(c.page.bounds("segment#0").size.height, 24);
    EXPECT_EQ(c.page.w().accessibility_of("segment#0")->checked, true);
}

TEST(Choice, ADisabledTrackIgnoresClicksAndKeys) {
    Choices c;
    c.disabled = true;
    c.page.redraw();
    c.page.window->click_element("segment#2");
    c.page.key("tab");  // reaches the tabs, not the track
    // The tab row stands on its first tab, so "left" adds no report there either, and the list
    // stays empty.
    c.page.key("left");
    EXPECT_EQ(c.reports, (std::vector<std::string>{}));
}

TEST(Choice, TheUnderlineGlidesOver220msAndRestartsFromWhereItIs) {
    Choices c;
    auto const tab = [&](int i) { return c.page.bounds("tab#" + std::to_string(i)); };
    auto const line = [&] { return c.page.bounds("underline"); };
    // The first frame with a chosen tab shows its fixed underline at once.
    EXPECT_EQ(line().left(), tab(0).left());
    EXPECT_EQ(line().size.width, tab(0).size.width);
    EXPECT_EQ(line().size.height, 2);
    // At 2 px high and ending 1 px below the tab, the line covers the tab's lowest pixel and the
    // one under it.
    EXPECT_EQ(line().bottom(), tab(0).bottom() + 1);

    ASSERT_TRUE(c.page.window->click_element("tab#2"));
    c.page.window->run_until_idle();
    EXPECT_EQ(c.reports, (std::vector<std::string>{"tab c"}));
    EXPECT_EQ(line().left(), tab(0).left());  // 0 ms
    // Half of the 220 ms: 1 - (1 - 0.5)^3 = 0.875.
    c.page.window->advance(gui::Duration::ms(110));
    // Ease-out cubic at t = 0.5 is 0.875 of the way.
    EXPECT_NEAR(line().left(), tab(0).left() + (tab(2).left() - tab(0).left()) * 0.875f, 0.01);
    c.page.window->advance(gui::Duration::ms(110));
    EXPECT_EQ(line().left(), tab(2).left());
    // A finished glide must stop asking for frames.
    EXPECT_FALSE(c.page.w().needs_draw());

    // A new choice mid-glide starts from the place the underline has then.
    ASSERT_TRUE(c.page.window->click_element("tab#0"));
    c.page.window->run_until_idle();
    c.page.window->advance(gui::Duration::ms(110));
    float const mid = line().left();
    c.page.key("tab");  // focus on the row
    c.tab = "dddd";
    // The value was set without a report, so nothing else has asked for a new frame.
    c.page.redraw();
    EXPECT_NEAR(line().left(), mid, 0.01);
    // A full 220 ms again, since the new glide counts from its own start and not from the
    // interrupted one.
    c.page.window->advance(gui::Duration::ms(220));
    EXPECT_EQ(line().left(), tab(3).left());

    // Reduce motion: the fixed underline moves at once.
    c.page.host.app().set_reduce_motion(true);
    c.tab = "b";
    c.page.redraw();
    EXPECT_EQ(line().left(), tab(1).left());
    // No chosen tab: no underline.
    c.tab = "nothing";
    c.page.redraw();
    // Asks the window directly, because its answer can be empty when no such element was drawn.
    EXPECT_FALSE(c.page.window->bounds("underline"));
    EXPECT_TRUE(c.page.window->bounds("content"));
}

TEST(Choice, TabKeysOnTheRowReportWithoutWrapping) {
    Choices c;
    c.page.key("tab");
    c.page.key("tab");  // the track, then the tab row
    // Only what the row's own keys report should count below.
    c.reports.clear();
    c.page.key("left");  // first tab: nothing
    c.page.key("end");
    c.page.key("right");
    EXPECT_EQ(c.reports, (std::vector<std::string>{"tab dddd"}));
    EXPECT_EQ(c.page.rings(), 1);  // the chosen tab shows the ring
}
