#include "controls_fixture.h"

#include "ui/controls/toggle.h"

#include <gtest/gtest.h>

using namespace zorv_ui::controls;
using controls_tests::Page;

namespace {

// A check box and a switch with labels, each drawn from a value the test holds; reports
// are kept and, while `follow` is set, taken as the new value.
struct Toggles {
    bool box = false, on = false, follow = true, disabled = false;
    std::vector<bool> reports;
    Page page;

    explicit Toggles(bool switched_on = false)
        : on(switched_on), page([this](gui::Window& w, gui::App& app) {
              auto take = [this](bool* into) {
                  return [this, into](bool v, gui::Window& win, gui::App&) {
                      reports.push_back(v);
                      if (follow) {
                          *into = v;
                          win.refresh();
                      }
                  };
              };
              auto c = Checkbox("box", box).label("Box").disabled(disabled).on_change(take(&box));
              auto s = Switch("switch", on).label("Switch").disabled(disabled).on_change(take(&on));
              return gui::Element(gui::div()
                                      .flex_col()
                                      .gap(10)
                                      .p(10)
                                      .child(std::move(c).into_any_element(w, app))
                                      .child(std::move(s).into_any_element(w, app)));
          }) {}

    float knob() { return page.bounds("knob").left() - page.bounds("track").left(); }
};

}

TEST(Toggle, SizesAndTheKnobAtRestOnItsFirstFrame) {
    Toggles off;
    EXPECT_EQ(off.page.bounds("mark").size, (gui::Size{16, 16}));
    EXPECT_EQ(off.page.bounds("track").size, (gui::Size{34, 20}));
    EXPECT_EQ(off.knob(), 2);
    // The box's corners: md radius x 5 / 9; its unticked border 1.5 px.
    auto const mark = off.page.bounds("mark");
    bool found = false;
    for (auto const* q : off.page.window->display_list().all<gui::QuadPrimitive>())
        if (q->bounds == mark) {
            found = true;
            EXPECT_EQ(q->radii, gui::Corners<float>::all(5));
            EXPECT_EQ(q->border, gui::Edges<float>::all(1.5f));
        }
    EXPECT_TRUE(found);
    // A switch first drawn on rests at its far end: no glide, no further frame asked.
    Toggles on(true);
    EXPECT_EQ(on.knob(), 16);
    EXPECT_FALSE(on.page.w().needs_draw());
}

TEST(Toggle, PrimaryClicksOnMarkOrLabelReportTheOppositeValue) {
    Toggles t;
    t.follow = false;
    auto label = t.page.bounds("box");
    t.page.window->click({label.right() - 3, label.top() + 5});  // on the label's text
    ASSERT_TRUE(t.page.window->click_element("mark"));
    t.page.window->click(t.page.centre("mark"), gui::MouseButton::Right);
    t.page.window->click(t.page.centre("mark"), gui::MouseButton::Middle);
    // Not redrawn: both presses report the same new value.
    EXPECT_EQ(t.reports, (std::vector<bool>{true, true}));
}

TEST(Toggle, SpaceTogglesOnceEnterDoesNothingAndTheRingShowsAfterKeys) {
    Toggles t;
    t.page.window->click(t.page.centre("mark"));
    EXPECT_EQ(t.page.rings(), 0);  // focused by the pointer: no ring
    t.page.key("tab");
    t.page.key("tab");  // back round to the check box, from the keyboard
    ASSERT_EQ(t.page.rings(), 1);
    t.reports.clear();
    t.page.key("space");
    t.page.key("enter");
    EXPECT_EQ(t.reports, (std::vector<bool>{false}));
}

TEST(Toggle, TheKnobGlidesWithoutOvershootAndComesToRest) {
    Toggles t;
    ASSERT_TRUE(t.page.window->click_element("track"));
    t.page.window->run_until_idle();
    EXPECT_TRUE(t.on);
    float last = t.knob();
    EXPECT_LT(last, 16);
    for (int i = 0; i < 40; ++i) {
        t.page.window->advance(gui::Duration::ms(16));
        float now = t.knob();
        EXPECT_GE(now, last);
        EXPECT_LE(now, 16);
        last = now;
    }
    EXPECT_EQ(last, 16);
    EXPECT_FALSE(t.page.w().needs_draw());
}

TEST(Toggle, DisabledControlsAreDimmedTakeNoFocusAndReportNothing) {
    Toggles t;
    t.disabled = true;
    t.page.redraw();
    t.page.window->click(t.page.centre("mark"));
    t.page.window->click(t.page.centre("track"));
    t.page.key("tab");
    t.page.key("space");
    EXPECT_TRUE(t.reports.empty());
    EXPECT_FALSE(t.page.w().focused());
    EXPECT_FALSE(t.page.window->bounds("tint"));
}
