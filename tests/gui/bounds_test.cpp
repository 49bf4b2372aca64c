#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace gui;

// Elements are named one way: the dump gives the ids that bounds_of takes.
TEST(Bounds, TheDumpNamesElementsAsBoundsOfDoes) {
    headless::Host host;
    auto w = host.open({200, 100}, [](Window&, App&) {
        return div().id("page").child(div().id("row", 3).size(20)).child(div().size(10));
    });
    w->run_until_idle();
    auto all = w->window().element_bounds();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].first, "page");
    EXPECT_EQ(all[1].first, "row#3");
    for (auto const& [id, bounds] : all)
        EXPECT_EQ(w->bounds(id), bounds) << id;
}
