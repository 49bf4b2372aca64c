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

namespace {

// 1,000 rows of 30 px below a 100 px header, in a 200 px box scrolled by `handle`; rows
// 5 and 700 are kept.
RootRender rows_below_header(ScrollHandle const& handle, std::shared_ptr<ListPlace> const& place, std::vector<std::size_t>& built) {
    return [&handle, place, &built](Window& w, App&) {
        built.clear();
        UniformList list{1000, 30, 2, {5, 700}};
        auto rows = uniform_rows(w, list, handle, place, [&built](std::size_t i) {
            built.push_back(i);
            return Element(div().id("row", static_cast<std::int64_t>(i)).h(30));
        });
        return div().size_full().child(div().flex_col().overflow_y_scroll().track_scroll(handle).h(200).w(100)
                                           .child(div().id("header").h(100).flex_shrink_none())
                                           .child(std::move(rows).id("rows")));
    };
}

}

TEST(UniformRows, BuildsTheRowsTheEnclosingScrollShowsAndTheKeptOnesInPlace) {
    headless::Host host;
    ScrollHandle handle;
    auto place = std::make_shared<ListPlace>();
    std::vector<std::size_t> built;
    auto w = host.open({200, 300}, rows_below_header(handle, place, built));
    w->run_until_idle();
    // The first frame placed the list at the top; the next ones where it really lies, so
    // the 200 px box shows the header and rows 0..3.
    EXPECT_EQ(place->top, 100);
    EXPECT_EQ(built, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 700}));
    EXPECT_EQ(handle.max_offset().y, 100 + 30'000 - 200);
    EXPECT_EQ(w->bounds("row#700")->top(), 100 + 700 * 30);  // where it would be with every row built
    EXPECT_EQ(w->bounds("row#3")->top(), 190);

    w->scroll({50, 50}, {0, -(100 + 300 * 30)});
    w->run_until_idle();
    EXPECT_EQ(built, (std::vector<std::size_t>{5, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 700}));
    EXPECT_EQ(w->bounds("row#300")->top(), 0);
    EXPECT_EQ(w->bounds("row#5")->top(), 5 * 30 - 300 * 30);

    handle.scroll_to_end();
    w->window().refresh();
    w->run_until_idle();
    EXPECT_EQ(w->bounds("row#999")->bottom(), 200);
}

TEST(UniformRows, WithoutAScrollTheWindowShowsTheRows) {
    headless::Host host;
    auto place = std::make_shared<ListPlace>();
    std::size_t built = 0;
    auto w = host.open({200, 300}, [&](Window& w, App&) {
        built = 0;
        auto rows = uniform_rows(w, {100'000, 30, 2, {}}, std::nullopt, place, [&built](std::size_t i) {
            ++built;
            return Element(div().id("row", static_cast<std::int64_t>(i)).h(30));
        });
        return div().size_full().flex_col().overflow_hidden().child(div().h(60).flex_shrink_none()).child(std::move(rows));
    });
    w->run_until_idle();
    EXPECT_EQ(built, 10u);  // rows 0..7 fill the 240 px below the band, two more past the edge
    EXPECT_EQ(w->bounds("row#7")->top(), 60 + 7 * 30);
}
