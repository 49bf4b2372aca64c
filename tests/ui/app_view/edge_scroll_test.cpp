// Scrolling an app's scroll boxes while something is carried near their edges.
#include "ui/app_view/drag/edge_scroll.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_ui::app_view::drag;

// Offsets run from 0 at the start of the content down to -max_y at its end, so max_y is given as a
// positive length and offset_y as zero or a negative number.
gui::ScrollHandle box(gui::Bounds bounds, float max_y, float offset_y) {
    gui::ScrollHandle h;
    h.state().bounds = bounds;
    h.state().max = {0, max_y};
    h.state().offset = {0, offset_y};
    return h;
}

Board carrying_at(gui::Point p) {
    Board board;
    // The carry must be filled before its pointer is set; an empty one stands for nothing being
    // carried.
    board.carry = Carry{};
    board.carry->pointer = p;
    return board;
}

gui::Instant const t0{5'000'000'000};

}

// The expected speeds lie on a straight line from 900 px a second at the edge to 0 at 48 px: at 10
// px, 900 * (48 - 10) / 48 = 712.5.
TEST(AppViewEdgeScroll, ThePointerNearAnEdgeScrollsFasterTheNearer) {
    struct Case {
        float y;
        float offset;  // after the first frame (1/60 s)
    } const cases[] = {
        {10, -100 + 712.5f / 60},  // 10 px below the top: 712.5 px a second towards the start
        {0, -100 + 900.f / 60},
        {48, -100},                // 48 px or more from both edges: still
        {150, -100},
        {290, -100 - 712.5f / 60},  // 10 px above the bottom: towards the end
    };
    for (auto const& c : cases) {
        auto list = box({{0, 0}, {200, 300}}, 500, -100);
        auto board = carrying_at({50, c.y});
        // The return value tells whether something moved, so it must be false in the rows whose
        // offset stays at -100.
        EXPECT_EQ(scroll_near_edges(board, 1, {list}, t0), c.offset != -100) << c.y;
        EXPECT_NEAR(list.offset().y, c.offset, 1e-3) << c.y;
    }
}

TEST(AppViewEdgeScroll, AFrameAfterAPauseMovesByATenthOfASecondAtMost) {
    // Starting at -300 leaves room for all the steps below, 95 px in total, so none is cut short
    // at the start of the content.
    auto list = box({{0, 0}, {200, 300}}, 500, -300);
    auto board = carrying_at({50, 10});
    scroll_near_edges(board, 1, {list}, t0);
    float const first = list.offset().y;
    scroll_near_edges(board, 1, {list}, t0 + gui::Duration::seconds(0.5));
    // Half a second has passed but only 0.1 s counts: 712.5 * 0.1 = 71.25 px, not 356.25.
    EXPECT_NEAR(list.offset().y - first, 71.25, 1e-3);
    // Once nothing is carried the time is forgotten: the next carry starts at 1/60 s.
    board.carry.reset();
    EXPECT_FALSE(scroll_near_edges(board, 1, {list}, t0 + gui::Duration::seconds(1)));
    board = carrying_at({50, 10});
    float const before = list.offset().y;
    scroll_near_edges(board, 1, {list}, t0 + gui::Duration::seconds(3));
    // A step of 11.875 px instead of the capped 71.25 shows that this frame counts as a first one.
    EXPECT_NEAR(list.offset().y - before, 712.5 / 60, 1e-3);
    // A dropped thing scrolls nothing; a box at its start goes no further.
    board.carry->state = State::Dropped;
    EXPECT_FALSE(scroll_near_edges(board, 1, {list}, t0 + gui::Duration::seconds(4)));
    auto top = box({{0, 0}, {200, 300}}, 500, 0);
    auto near_top = carrying_at({50, 10});
    EXPECT_FALSE(scroll_near_edges(near_top, 1, {top}, t0));
    EXPECT_EQ(top.offset().y, 0);
}

TEST(AppViewEdgeScroll, OnlyTheInnerOfTwoNestedBoxesScrolls) {
    auto outer = box({{0, 0}, {400, 400}}, 500, -100);
    auto inner = box({{20, 0}, {100, 100}}, 50, -40);
    // The pointer is inside both boxes and 10 px below the top of both, so either could scroll on
    // its own. The inner one has 40 px left towards its start, enough for the whole 11.875 px
    // step.
    auto board = carrying_at({50, 10});
    EXPECT_TRUE(scroll_near_edges(board, 1, {outer, inner}, t0));
    EXPECT_EQ(outer.offset().y, -100);
    EXPECT_NEAR(inner.offset().y, -40 + 712.5f / 60, 1e-3);
}

#include "view_fixture.h"

TEST(AppViewEdgeScroll, ACarryHeldNearTheBottomOfAnAppsScrollBoxScrollsIt) {
    using namespace app_view_tests;
    Scene s;
    tree::Batch batch;
    add(batch, 1, tree::Kind::Scroll, R"({"width": 200, "height": 200})");
    add(batch, 2, tree::Kind::Box, R"({"gap": 4})", 1);
    // Ten rows of 40 px with nine gaps of 4 px make 436 px of content in a box 200 px high, which
    // leaves 236 px to scroll.
    for (tree::NodeId i = 0; i < 10; ++i)
        add(batch, 10 + i, tree::Kind::Box, R"({"height": 40, "dragItem": {"id": )" + std::to_string(i) + R"(, "kind": "row"}})", 2);
    s.apply(std::move(batch));
    // The bounds read next come from the layout, so the scene has to be drawn first.
    s.draw();
    auto list = *s.window->bounds("node#1");
    auto row = *s.window->bounds("node#10");
    s.window->press({row.origin.x + 10, row.origin.y + 10});
    s.window->move_to({list.origin.x + 50, list.bottom() - 10}, gui::MouseButton::Left);
    // Without a carry the offsets checked below would prove nothing, so the test stops here.
    ASSERT_TRUE(s.read().board()->carry);
    s.window->advance(gui::Duration::ms(16));
    s.window->advance(gui::Duration::ms(16));
    EXPECT_LT(s.read().scroll_handle(1).offset().y, 0);
    float const held = s.read().scroll_handle(1).offset().y;
    s.window->release({list.origin.x + 50, list.bottom() - 10});
    // At 712.5 px a second the two short frames cover only a small part of the 236 px, so a scroll
    // that went on after the release would show as a changed offset.
    s.window->advance(gui::Duration::seconds(1));
    EXPECT_EQ(s.read().scroll_handle(1).offset().y, held);  // let go, it stays
}
