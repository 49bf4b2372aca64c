#include "ui/kit/overlay/float.h"

#include "gui/headless/host.h"
#include "gui/window.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;

// The panel follows its anchor in the frame the anchor moved: the anchor's bounds are
// measured at prepaint and the float, drawn after it, places the panel from them.
TEST(Float, PlacesThePanelFromTheAnchorMeasuredInTheSameFrame) {
    gui::headless::Host host;
    auto cell = std::make_shared<std::optional<gui::Bounds>>();
    float anchor_left = 40, anchor_top = 30;
    auto w = host.open({400, 300}, [&](gui::Window& win, gui::App&) {
        auto trigger = overlay::measure_into(gui::div().id("trigger").w(60).h(20).absolute().left(gui::px(anchor_left)).top(gui::px(anchor_top)), cell);
        auto panel = gui::div().id("panel-box").w(100).h(50);
        auto f = overlay::Float{"pop", cell, std::move(panel), {}}.render(win);
        return gui::div().relative().size_full().child(std::move(trigger)).child(std::move(f).deferred(1));
    });
    auto panel = *w->bounds("pop");
    EXPECT_EQ(panel.left(), 40);
    EXPECT_EQ(panel.top(), 30 + 20 + 4);  // below the trigger with the 4 px gap
    anchor_left = 120.4f;
    w->window().refresh();
    w->window().draw();  // one frame
    EXPECT_EQ(w->bounds("pop")->left(), 120);
    EXPECT_EQ(w->bounds("panel-box")->left(), 120);  // the child moves with it
    // Near the bottom edge the panel flips above the trigger.
    anchor_top = 230;
    w->window().refresh();
    w->window().draw();
    EXPECT_EQ(w->bounds("pop")->bottom(), 230 - 4);
}

// The panel is moved by whole pixels from where it was laid out: the placement is kept
// unrounded until that move, so a container off the pixel grid does not round it twice.
TEST(Float, MovesThePanelByWholePixelsFromAContainerOffTheGrid) {
    gui::headless::Host host;
    auto w = host.open({400, 300}, [&](gui::Window& win, gui::App&) {
        auto panel = gui::div().id("panel-box").w(100).h(50);
        auto f = overlay::Float{"pop", gui::Point{10.6f, 40.f}, std::move(panel), {}}.render(win);
        auto container = gui::div().id("container").absolute().left(gui::px(0.5f)).top(gui::px(0)).w(300).h(200)
                             .child(std::move(f));
        return gui::div().relative().size_full().child(std::move(container));
    });
    ASSERT_EQ(w->bounds("container")->left(), 0.5f);
    EXPECT_EQ(w->bounds("pop")->left(), 10.5f);  // 0.5 + round(10.6 - 0.5)
}
