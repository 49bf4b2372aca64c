/*
 * Runs the select in a page, by pointer and by keys, and checks what is laid out, what is reported
 * and what reaches the elements around it. The chosen value lives outside the control: a pick
 * comes back through on_change, which stores it and refreshes, and the next build passes it in
 * again. Tests find the trigger as "pick", the list as "menu" and the rows as "option#0" onwards.
 * They let the window go idle after pointer input, so that changes are in place before being
 * looked up.
 */
#include "controls_fixture.h"

#include "ui/controls/select.h"
#include "ui/theme/themed.h"

#include <gtest/gtest.h>

using namespace zorv_ui::controls;
using controls_tests::Page;

namespace {

// A select of `count` options "v0".."vN" at the top of a page, with a box below it that
// counts clicks and an outer handler that counts escapes the select left alone.
struct Form {
    // The page's builder reads these members through this, so they are declared before the page,
    // and a Form must not be copied or moved.
    std::optional<std::string> value;
    std::size_t count = 3;
    // Height of the spacer above the select. A large value pushes the trigger towards the bottom
    // of the page.
    float top = 10;
    std::vector<std::string> reports;
    int below = 0, escapes = 0;
    Page page;

    explicit Form(std::optional<std::string> start = "v1", std::size_t n = 3, float at = 10)
        : value(std::move(start)), count(n), top(at), page([this](gui::Window& w, gui::App& app) {
              std::vector<SelectOption> options;
              for (std::size_t i = 0; i < count; ++i)
                  options.push_back({"v" + std::to_string(i), "Option " + std::to_string(i), {}});
              // A new Select is made in each build, so whether the menu is open can't be kept in
              // this object and has to outlast it elsewhere.
              select::Select s("pick", options, value);
              auto built = std::move(s).on_change([this](std::string const& v, gui::Window& win, gui::App&) {
                  reports.push_back(v);
                  // The select doesn't keep the pick itself. Without this line the next build
                  // would pass the old value again, and the trigger would go back to the old
                  // option.
                  value = v;
                  win.refresh();
              });
              return gui::Element(
                  gui::div()
                      .flex_col()
                      .p(10)
                      .gap(10)
                      .on_action<Cancel>([this](Cancel const&, gui::ActionControl&, gui::Window&, gui::App&) { ++escapes; })
                      .child(gui::div().h(top))
                      .child(std::move(built).into_any_element(w, app))
                      .child(gui::div().id("below").w(200).h(200).on_click(
                          [this](gui::ClickEvent const&, gui::EventControl&, gui::Window&, gui::App&) { ++below; })));
          }, {600, 600}) {}

    // The menu has bounds only while it is laid out, so their presence serves as the open state.
    bool open() { return page.window->bounds("menu").has_value(); }
};

}

TEST(Select, TriggerHeightsFollowDensityLabelAndScale) {
    using zorv_core::theme::Density;
    struct Case {
        Density density;
        bool label;
        float scale;
        float height;
    } const cases[] = {{Density::Regular, false, 1, 30}, {Density::Regular, true, 1, 34}, {Density::Compact, false, 1, 26},
                       {Density::Roomy, false, 1, 35},   {Density::Regular, false, 2, 60}};
    for (auto const& c : cases) {
        Page p([&](gui::Window& w, gui::App& app) {
            auto theme = zorv_ui::kit::Theme::of(w, app);
            // The changes go into a copy of the theme, and themed applies it to what its callback
            // builds. The select must therefore be turned into an element inside that callback.
            theme.density = c.density;
            theme.scale = c.scale;
            select::Select s("pick", {{"a", "A", {}}}, "a");
            // The label alone raises the regular height from 30 to 34.
            if (c.label)
                s.label = "Fruit";
            return zorv_ui::theme::themed(app, theme, [&] { return gui::Element(std::move(s).into_any_element(w, app)); });
        });
        EXPECT_EQ(p.bounds("pick").size.height, c.height) << c.scale << c.label;
    }
}

TEST(Select, PressDragReleasePicksButTheOpeningReleaseDoesNot) {
    Form f;
    auto const trigger = f.page.centre("pick");
    // Press and release are sent apart because the menu opens on the press. A click would send
    // both and hide which of them did what.
    f.page.window->press(trigger);
    f.page.window->run_until_idle();
    ASSERT_TRUE(f.open());
    // The highlight starts on the chosen option, which alone shows the check.
    EXPECT_EQ(f.page.w().accessibility_of("option#1")->selected, true);
    f.page.window->release(trigger);
    f.page.window->run_until_idle();
    EXPECT_TRUE(f.open());  // the release of the opening click picks nothing

    f.page.window->click(trigger);  // the backdrop lies over the trigger: closes
    f.page.window->run_until_idle();
    EXPECT_FALSE(f.open());
    f.page.window->press(trigger);
    f.page.window->run_until_idle();
    auto row = f.page.centre("option#2");
    // The left button is still held during this move, so one gesture opens the menu, travels to
    // the row and picks it on release.
    f.page.window->move_to(row, gui::MouseButton::Left);
    f.page.window->release(row);
    f.page.window->run_until_idle();
    EXPECT_FALSE(f.open());
    EXPECT_EQ(f.reports, (std::vector<std::string>{"v2"}));
    // Neither the click that closed the menu nor the release over a row may count as a click on
    // the box underneath.
    EXPECT_EQ(f.below, 0);
}

TEST(Select, APressOutsideClosesAndReachesNothingBelow) {
    Form f;
    f.page.window->click(f.page.centre("pick"));
    f.page.window->run_until_idle();
    ASSERT_TRUE(f.open());
    auto b = f.page.bounds("below");
    // A press with the right button closes the menu as well. The point lies 5 inside the lower
    // right corner of the box.
    f.page.window->click({b.right() - 5, b.bottom() - 5}, gui::MouseButton::Right);
    f.page.window->run_until_idle();
    EXPECT_FALSE(f.open());
    f.page.window->click({b.right() - 5, b.bottom() - 5});
    // Two clicks were made at this point but only the second counted, because the first was spent
    // on closing the menu.
    EXPECT_EQ(f.below, 1);
    EXPECT_TRUE(f.reports.empty());
}

TEST(Select, KeysOpenMoveConfirmAndCancel) {
    Form f;
    f.page.key("tab");
    f.page.key("escape");  // closed: left to enclosing handlers
    // A closed select doesn't open for "home" either. Only up, down, enter and space open it.
    f.page.key("home");
    EXPECT_EQ(f.escapes, 1);
    EXPECT_FALSE(f.open());
    f.page.key("down");  // opens on the chosen row
    ASSERT_TRUE(f.open());
    f.page.key("enter");  // the chosen row: closes, reports nothing
    EXPECT_FALSE(f.open());
    // Space opens the menu on row 1, as the value is still "v1". The first down moves to row 2,
    // the last of three, and the others stay there, so enter picks "v2".
    f.page.key("space");
    f.page.key("down");
    f.page.key("down");
    f.page.key("down");  // on the last row: stays
    f.page.key("a");     // letters do nothing
    f.page.key("enter");
    EXPECT_EQ(f.reports, (std::vector<std::string>{"v2"}));
    // From the closed state "up" only opens the menu, on row 2, without moving. Escape then closes
    // it and reports nothing.
    f.page.key("up");
    f.page.key("escape");
    EXPECT_FALSE(f.open());
    // Still 1: the open menu used up the second escape, so the outer handler didn't hear it.
    EXPECT_EQ(f.escapes, 1);
    EXPECT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.page.rings(), 1);
}

TEST(Select, OpeningScrollsTheChosenRowToTheMiddleOfTheList) {
    struct Case {
        std::optional<std::string> value;
        // How far the list must be scrolled on opening. Twenty rows of 28 make 560 in a view of
        // 280, so no offset can exceed 280.
        float offset;
    } const cases[] = {{"v10", 154}, {"v19", 280}, {std::nullopt, 0}};
    for (auto const& c : cases) {
        Form f(c.value, 20);
        f.page.key("tab");
        f.page.key("down");
        ASSERT_TRUE(f.open());
        EXPECT_EQ(f.page.bounds("rows").size.height, 280);
        auto const rows = f.page.bounds("rows");
        auto const chosen = f.page.bounds(c.value ? "option#" + c.value->substr(1) : "option#0");
        // Dropping the "v" leaves the row number, so "v10" belongs to "option#10". Without a value
        // the list opens at row 0.
        float const index = c.value ? std::stof(c.value->substr(1)) : 0;
        // The scroll offset is found from positions: unscrolled, row 10 would lie 280 below the
        // top of the list. It is expected at 126, and 280 - 126 = 154.
        EXPECT_EQ(rows.top() + index * 28 - chosen.top(), c.offset) << c.offset;
    }
}

TEST(Select, ATriggerNearTheBottomOpensAboveAndBlurCloses) {
    // A spacer of 520 in a page 600 high leaves too little room under the trigger for five rows,
    // while there is plenty above it.
    Form f("v0", 5, 520);
    f.page.key("tab");
    f.page.key("down");
    ASSERT_TRUE(f.open());
    // Five rows of 28, so opening upwards doesn't shorten the list.
    EXPECT_EQ(f.page.bounds("rows").size.height, 140);
    EXPECT_LT(f.page.bounds("menu").bottom(), f.page.bounds("pick").top());
    // Losing focus is enough to close the menu. No key or press is involved.
    f.page.w().blur();
    f.page.window->run_until_idle();
    EXPECT_FALSE(f.open());
}

TEST(Select, BecomingDisabledClosesTheMenuAndTakesNoPressOrKey) {
    // Holds the flag that the builder reads again in each build, so setting it and redrawing
    // disables a select that is already on screen. Both values come before the page because its
    // builder uses them.
    struct Disabling {
        bool disabled = false;
        int reports = 0;
        Page page{[this](gui::Window& w, gui::App& app) {
            select::Select s("pick", {{"a", "A", {}}, {"b", "B", {}}}, "a");
            s.label = "Letter";
            s.disabled = disabled;
            return gui::Element(std::move(s).on_change([this](auto const&, gui::Window&, gui::App&) { ++reports; }).into_any_element(w, app));
        }};
    } d;
    d.page.window->click(d.page.centre("pick"));
    ASSERT_TRUE(d.page.window->bounds("menu"));
    d.disabled = true;
    // The redraw alone has to close the menu, as no input reaches the select between the change
    // and the check.
    d.page.redraw();
    EXPECT_FALSE(d.page.window->bounds("menu"));
    // Focus is dropped first, so that the later check for no focus shows that neither the click
    // nor tab gave it back.
    d.page.w().blur();
    d.page.window->click(d.page.centre("pick"));
    d.page.key("tab");
    d.page.key("down");
    EXPECT_FALSE(d.page.window->bounds("menu"));
    EXPECT_FALSE(d.page.w().focused());
    EXPECT_EQ(d.reports, 0);
    EXPECT_EQ(d.page.bounds("pick").size.height, 34);  // labelled
}

// A long label in a column narrower than the select would be: under each width rule the
// trigger keeps to the column, its label is elided before the chevron, and the chevron is
// drawn whole inside the trigger.
TEST(Select, ALongLabelIsElidedBeforeTheChevronInANarrowColumn) {
    struct Case {
        select::Width rule;
        char const* name;
    } const cases[] = {{select::Width::Natural, "natural"}, {select::Width::Fixed, "fixed"}, {select::Width::Fill, "fill"}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Page p([&](gui::Window& w, gui::App& app) {
            select::Select s("pick", {{"a", "As the system has it (Wednesday), and a few more words", {}}}, "a");
            s.width = c.rule;
            // Wider than the 200 of the column, so under the fixed rule the trigger has to give
            // way and can't simply take its set width.
            s.fixed_width = 320;
            return gui::Element(gui::div().p(10).child(gui::div().id("column").w(200).flex_col().overflow_hidden().child(
                std::move(s).into_any_element(w, app))));
        });
        auto trigger = p.bounds("pick");
        EXPECT_LE(trigger.right(), p.bounds("column").right()) << "the trigger keeps to its column";
        std::optional<gui::Bounds> chevron;
        float text_right = 0;
        // The chevron is recognised as a tinted image whose origin lies inside the trigger. With
        // several such images the last one drawn would be used.
        for (auto const* image : p.window->display_list().all<gui::ImagePrimitive>())
            if (image->tint && trigger.contains(image->bounds.origin))
                chevron = image->bounds;
        // The text ends at the run's origin plus the last glyph's offset and advance, and the
        // furthest end of all runs counts. Empty runs are skipped because they have no last glyph
        // to read.
        for (auto const* run : p.window->display_list().all<gui::GlyphRunPrimitive>())
            if (!run->glyphs.empty() && trigger.contains(run->origin))
                text_right = std::max(text_right, run->origin.x + run->glyphs.back().x + run->glyphs.back().advance);
        // The checks below read through the optional, so the test stops here if no chevron was
        // drawn.
        ASSERT_TRUE(chevron);
        EXPECT_LE(chevron->right(), trigger.right() - 1) << "the chevron is inside the trigger";
        // Makes sure a label was drawn at all. text_right starts at 0, so with no text the next
        // check would pass without proving anything.
        EXPECT_GT(text_right, trigger.left());
        EXPECT_LE(text_right, chevron->left()) << "the label ends before the chevron";
    }
}
