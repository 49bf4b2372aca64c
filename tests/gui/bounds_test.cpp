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

// A row sized by its content makes room for an item that grows from a zero basis: the
// item's text, not its basis of 0, counts toward the row's width.
TEST(Bounds, AZeroBasisItemStillCountsTowardItsContainersContentWidth) {
    headless::Host host;
    auto w = host.open({300, 100}, [](Window&, App&) {
        return div().flex_col().items(AlignItems::Start)
            .child(div().id("row").flex_row().child(div().id("grower").flex_1().min_w(px(0)).text_size(10).child(text("abcdef"))))
            .child(div().id("capped").flex_row().max_w(px(20)).child(div().flex_1().text_size(10).child(text("abcdef"))));
    });
    EXPECT_EQ(w->bounds("row")->size.width, 36);
    EXPECT_EQ(w->bounds("grower")->size.width, 36);
    EXPECT_EQ(w->bounds("capped")->size.width, 20);
}
