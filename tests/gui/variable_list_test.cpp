// The variable-height list: rows measured as they come into view, only those built,
// and the first visible row kept in place when what lies above it changes.
#include "gui/headless/host.h"
#include "gui/variable_list.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace gui;

namespace {

// A list of `heights.size()` rows keyed by `keys`, 100 px high; row k is heights[k] px.
struct Fixture {
    std::vector<std::uint64_t> keys;
    std::vector<float> heights;
    std::shared_ptr<VariableListState> state = std::make_shared<VariableListState>();
    float estimate = 20;
    int built = 0;

    RootRender root() {
        return [this](Window& w, App&) {
            VariableList list{keys, estimate, 1};
            return div().size_full().child(variable_list(w, list, state, [this](std::size_t i) {
                                                   ++built;
                                                   return Element(div().id("row", static_cast<std::int64_t>(keys[i])).h(heights[i]));
                                               })
                                               .id("list")
                                               .h(100)
                                               .w(100));
        };
    }
    void rows(std::size_t count, float height) {
        keys.resize(count);
        std::iota(keys.begin(), keys.end(), 0);
        heights.assign(count, height);
    }
    // The list in a 200 x 300 window of `host`, settled.
    auto open(headless::Host& host) {
        auto w = host.open({200, 300}, root());
        w->run_until_idle();
        return w;
    }
};

// The list scrolled by `dy` over its top left, or drawn again from what it holds now, settled.
template<class W>
void scroll_by(W& w, float dy) {
    w->scroll({50, 50}, {0, dy});
    w->run_until_idle();
}
template<class W>
void redraw(W& w) {
    w->window().refresh();
    w->run_until_idle();
}

}

TEST(VariableList, MeasuresRowsInViewAndBuildsNoOthers) {
    headless::Host host;
    Fixture f;
    f.rows(1000, 50);
    auto w = f.open(host);
    // Settled: two 50 px rows fill the box, one more past the edge.
    f.built = 0;
    redraw(w);
    EXPECT_EQ(f.built, 3);
    EXPECT_EQ(w->bounds("row#1")->top(), 50);
    EXPECT_FALSE(w->bounds("row#3"));
    // Measured rows count 50, the rest the estimate of 20.
    EXPECT_FLOAT_EQ(f.state->scroll.max_offset().y, f.state->heights.size() * 50 + (1000 - f.state->heights.size()) * 20 - 100);
    EXPECT_LT(f.state->heights.size(), 20u);
}

TEST(VariableList, FirstVisibleRowStaysWhenRowsAboveChange) {
    headless::Host host;
    Fixture f;
    f.rows(200, 30);
    f.estimate = 30;  // so the offset lands on row 20 before it is measured
    auto w = f.open(host);
    scroll_by(w, -615);  // row 20 at 600, 15 px into it
    auto before = w->bounds("row#20");
    ASSERT_TRUE(before);

    // A row far above grows (as if measured again), and two rows are put in front of
    // everything.
    f.heights[5] = 90;
    f.state->heights[5] = 90;
    f.keys.insert(f.keys.begin(), {1000, 1001});
    f.heights.insert(f.heights.begin(), {40, 40});
    redraw(w);
    auto after = w->bounds("row#20");
    ASSERT_TRUE(after);
    EXPECT_FLOAT_EQ(after->top(), before->top());

    // A row in view that turns out taller moves only what lies below it.
    f.heights[22] = 100;  // row key 20 is at index 22 now
    redraw(w);
    EXPECT_FLOAT_EQ(w->bounds("row#20")->top(), before->top());
    EXPECT_FLOAT_EQ(w->bounds("row#21")->top(), before->top() + 100);
}

TEST(VariableList, RemovingTheAnchorRowKeepsTheOffsetAndForgetsItsHeight) {
    headless::Host host;
    Fixture f;
    f.rows(100, 30);
    auto w = f.open(host);
    scroll_by(w, -300);
    ASSERT_TRUE(f.state->heights.count(10));
    f.keys.erase(f.keys.begin() + 10);
    f.heights.erase(f.heights.begin() + 10);
    redraw(w);
    EXPECT_FALSE(f.state->heights.count(10));
    EXPECT_FLOAT_EQ(f.state->scroll.offset().y, -300);
    EXPECT_FLOAT_EQ(w->bounds("row#11")->top(), 0);
}

TEST(VariableList, ShortAndEmptyListsDoNotScroll) {
    headless::Host host;
    Fixture f;
    f.rows(2, 30);
    auto w = f.open(host);
    scroll_by(w, -100);
    EXPECT_EQ(f.state->scroll.offset().y, 0);
    f.rows(0, 30);
    redraw(w);
    EXPECT_FALSE(w->bounds("row#0"));
    EXPECT_EQ(f.state->scroll.max_offset().y, 0);
}

TEST(VariableRows, BuildsWhatTheEnclosingScrollShowsAndKeepsTheTopRowInPlaceAsRowsAreMeasured) {
    headless::Host host;
    ScrollHandle handle;
    auto state = std::make_shared<VariableRowsState>();
    std::vector<std::uint64_t> ids(1000);
    std::iota(ids.begin(), ids.end(), 0);
    auto keys = std::make_shared<std::vector<std::uint64_t> const>(ids);
    int built = 0;
    // Rows of 30, 50 and 70 px in turn below a 100 px header, in a 200 px scrolled box.
    auto w = host.open({200, 300}, [&](Window& w, App&) {
        auto rows = variable_rows(w, div().flex_col().flex_shrink_none(), keys, 20, 2, handle, state, [&](std::size_t i) {
            ++built;
            return Element(div().id("row", static_cast<std::int64_t>(i)).h(30 + 20 * static_cast<float>(i % 3)));
        });
        return div().size_full().child(div().flex_col().overflow_y_scroll().track_scroll(handle).h(200).w(100)
                                           .child(div().h(100).flex_shrink_none())
                                           .child(std::move(rows)));
    });
    w->run_until_idle();
    EXPECT_EQ(w->bounds("row#1")->top(), 130);
    EXPECT_FALSE(w->bounds("row#20"));

    // Far down, where nothing was measured: the rows are placed by the mean measured so
    // far, and the row that first shows at the top stays there as the rows around it are
    // measured at their own heights.
    built = 0;
    w->window().dispatch_scroll({{50, 50}, {false, {0, -(100 + 500 * 50)}}, {}, TouchPhase::Other});
    w->window().draw();
    auto at_top = [&]() -> std::optional<std::pair<int, float>> {
        for (int i = 0; i < 1000; ++i)
            if (auto b = w->bounds("row#" + std::to_string(i)); b && b->top() <= 0 && b->bottom() > 0)
                return std::pair{i, b->top()};
        return std::nullopt;
    };
    auto first = at_top();
    ASSERT_TRUE(first);
    EXPECT_GT(first->first, 400);
    w->run_until_idle();
    auto settled = at_top();
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->first, first->first);
    EXPECT_NEAR(settled->second, first->second, 0.5f);
    built = 0;
    w->window().refresh();
    w->window().draw();
    EXPECT_LT(built, 16);
    EXPECT_NEAR(handle.max_offset().y, 100 + 1000 * 50 - 200, 2'000);
}

TEST(VariableRows, AKeptRowFarDownALongListSettles) {
    // Far down 100,000 rows of 20.85 px the rows' tops are held to a quarter pixel; the
    // last row, kept built, must not take that rounding for a change of its height.
    headless::Host host;
    ScrollHandle handle;
    auto state = std::make_shared<VariableRowsState>();
    std::vector<std::uint64_t> ids(100'000);
    std::iota(ids.begin(), ids.end(), 0);
    auto keys = std::make_shared<std::vector<std::uint64_t> const>(ids);
    std::vector<std::size_t> const kept{0, ids.size() - 1};
    auto w = host.open({200, 300}, [&](Window& w, App&) {
        auto rows = variable_rows(w, div().flex_col().flex_shrink_none(), keys, 24, 2, handle, state, [&](std::size_t i) {
            return Element(div().id("row", static_cast<std::int64_t>(i)).h(20.85f));
        }, kept);
        return div().size_full().child(div().flex_col().overflow_y_scroll().track_scroll(handle).h(200).w(100).child(std::move(rows)));
    });
    w->run_until_idle();
    ASSERT_TRUE(w->bounds("row#99999"));
    for (float by : {-120.f, -120.f, 120.f}) {
        auto const frames = w->window().frame_count();
        w->window().dispatch_scroll({{50, 50}, {false, {0, by}}, {}, TouchPhase::Other});
        w->run_until_idle();
        EXPECT_LE(w->window().frame_count() - frames, 3u);
    }
}
