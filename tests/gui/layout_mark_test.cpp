// Layout marks: where one element was laid out inside another, read in prepaint before
// either has prepainted, scroll offsets left out.
#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace gui;

TEST(LayoutMark, TellsTheLaidOutPlaceInsideAnOuterMarkBeforeScrolling) {
    headless::Host host;
    LayoutMark outer, inner, elsewhere;
    ScrollHandle handle;
    std::optional<Point> seen, unrelated;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        auto content = div().flex_col().p(5).overflow_y_scroll().track_scroll(handle).h(100);
        for (int i = 0; i < 10; ++i)
            content = std::move(content).child(div().h(30).flex_shrink_none());
        content = std::move(content).child(div().h(30).mark_layout(inner));  // the 11th row: 5 + 300 down
        return div().p(10).flex_col().child(div().p(7).mark_layout(elsewhere))
            .child(div().flex_col().mark_layout(outer)
                       .on_prepaint([&](Bounds, Window& w, App&) -> std::any {
                           seen = w.laid_out_offset(inner, outer);
                           unrelated = w.laid_out_offset(inner, elsewhere);
                           return {};
                       })
                       .child(std::move(content)));
    });
    w->scroll({50, 50}, {0, -120});
    EXPECT_EQ(handle.offset().y, -120);
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, (Point{5, 305}));
    EXPECT_FALSE(unrelated);  // `elsewhere` is not around `inner`
}
