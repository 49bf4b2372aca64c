/*
 * Drives a tooltip through a headless window whose clock the test moves by hand: at 499 ms of
 * hover nothing is shown, at 500 ms the tip is laid out, and moving onto the neighbour removes it
 * and keeps it away.
 */
#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace gui;

TEST(Tooltip, ShowsAfterTheHoverDelayBelowThePointerAndGoesOnLeave) {
    headless::Host host;
    int built = 0;
    auto w = host.open({300, 200}, [&](Window&, App&) {
        return div().flex_row()
            .child(div().id("button").size(40).tooltip([&](Window&, App&) {
                ++built;
                return Element(div().id("tip").w(60).h(20));
            }))
            .child(div().id("other").size(40).on_click([](ClickEvent const&, EventControl&, Window&, App&) {}));
    });
    w->move_to({10, 10});
    w->advance(Duration::ms(499));
    EXPECT_FALSE(w->bounds("tip"));
    w->advance(Duration::ms(1));
    ASSERT_TRUE(w->bounds("tip"));
    // The tip keeps the pointer's x and lies 18 px below its y: 10 + 18 = 28.
    EXPECT_EQ(w->bounds("tip")->origin, (Point{10, 28}));
    EXPECT_GE(built, 1);
    w->move_to({50, 10});
    EXPECT_FALSE(w->bounds("tip"));
    w->advance(Duration::seconds(1));
    EXPECT_FALSE(w->bounds("tip"));
}
