#include "gui/headless/host.h"
#include "gui/uniform_list.h"

#include <gtest/gtest.h>

using namespace gui;

namespace {
UniformList const thousand{1000, 30, 2};

RootRender list_of(ScrollHandle const& handle, int& built) {
    return [&handle, &built](Window& w, App&) {
        return div().size_full().child(uniform_list(w, thousand, handle, [&built](std::size_t i) {
                                                    ++built;
                                                    return Element(div().id("row", static_cast<std::int64_t>(i)).h(30));
                                                })
                                           .id("list")
                                           .h(100)
                                           .w(100));
    };
}
}

TEST(UniformList, BuildsOnlyTheRowsInViewAndKeepsTheFullHeight) {
    headless::Host host;
    ScrollHandle handle;
    int built = 0;
    auto w = host.open({200, 300}, list_of(handle, built));
    // The first frame assumes the window's height (300 px: 10 rows), the next ones the box's.
    EXPECT_EQ(built, 12);
    EXPECT_EQ(handle.max_offset().y, 30'000 - 100);
    built = 0;
    w->window().refresh();
    w->run_until_idle();
    EXPECT_EQ(built, 6);  // rows 0..3 in view, and two past the bottom edge
    ASSERT_TRUE(w->bounds("row#0"));
    EXPECT_FALSE(w->bounds("row#6"));

    w->scroll({50, 50}, {0, -3000});
    EXPECT_EQ(handle.offset().y, -3000);
    ASSERT_TRUE(w->bounds("row#100"));
    EXPECT_EQ(w->bounds("row#100")->top(), 0);  // row 100 at the box's top, where it would be in a full list
    EXPECT_FALSE(w->bounds("row#50"));

    handle.scroll_to_end();
    w->window().refresh();
    w->run_until_idle();
    EXPECT_EQ(w->bounds("row#999")->bottom(), 100);
}

TEST(UniformList, VisibleRowsAndScrollToRow) {
    ScrollHandle handle;
    handle.state().max = {0, 29'900};
    handle.state().bounds = {{0, 0}, {100, 100}};
    EXPECT_EQ(visible_rows(thousand, handle, 100), (RowRange{0, 6}));
    scroll_to_row(thousand, handle, 10);  // moves just enough to show row 10 at the bottom
    EXPECT_EQ(handle.offset().y, -(11 * 30 - 100));
    EXPECT_EQ(visible_rows(thousand, handle, 100), (RowRange{5, 13}));
    scroll_to_row(thousand, handle, 9);  // already in view: nothing moves
    EXPECT_EQ(handle.offset().y, -230);
    scroll_to_row(thousand, handle, 0);
    EXPECT_EQ(handle.offset().y, 0);
    EXPECT_EQ(visible_rows(UniformList{}, handle, 100), (RowRange{}));
}
