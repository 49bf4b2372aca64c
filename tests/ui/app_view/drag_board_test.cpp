// The carry board: choosing the container and the landing place, and ending carries
// whose container is gone or never answers.
#include "ui/app_view/drag/board.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_ui::app_view::drag;
namespace json = zorv_core::json;
using zorv_ui::app_view::moves::Flow;

json::Value parse(std::string_view text) { return json::parse(text).value(); }

Item const card{"7", "card", nullptr};

// A column container (view 1, node 10) at (0, 0) 200 wide holding children 11, 12 and 13,
// 40 px tall and 8 px apart.
Board column_board() {
    Board board;
    Container c;
    c.accepts = "card";
    c.children = {11, 12, 13};
    c.bounds = {{0, 0}, {200, 200}};
    c.content = c.bounds;
    c.gap = 8;
    board.enroll({1, 10}, c);
    for (NodeId i = 0; i < 3; ++i)
        board.lifted[{1, 11 + i}] = {{0, 48.f * i}, {200, 40}};
    return board;
}

Carry carrying(gui::Point at, Key source = {2, 99}) {
    Carry c;
    c.item = card;
    c.source = source;
    c.size = {200, 40};
    c.pointer = at;
    return c;
}

TEST(AppViewDragBoard, ItemsReadIdAndKindAsText) {
    auto item = Item::read(&static_cast<json::Value const&>(parse(R"({"id": 7, "kind": "card"})")));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, "7");
    EXPECT_TRUE(item->data.is_null());
    for (auto text : {R"({"id": 7})", R"({"kind": "card"})", R"("card")", R"({"id": [], "kind": "x"})"}) {
        auto v = parse(text);
        EXPECT_FALSE(Item::read(&v)) << text;
    }
    Container c;
    c.accepts = parse(R"(["card", "note"])");
    EXPECT_TRUE(c.takes({"1", "note", nullptr}));
    c.accepts = "card";
    EXPECT_FALSE(c.takes({"1", "note", nullptr}));
}

TEST(AppViewDragBoard, TheIndexInAColumnCountsCentresAbove) {
    struct Case {
        float y;
        std::size_t index;
        float point_y;
    } const cases[] = {{10, 0, 0}, {90, 2, 96}, {130, 3, 144}};
    for (auto const& c : cases) {
        auto board = column_board();
        board.carry = carrying({50, c.y});
        auto landing = board.over();
        EXPECT_EQ(landing.kind, Mark::Gap);
        EXPECT_EQ(landing.index, c.index) << c.y;
        EXPECT_FLOAT_EQ(landing.point.y, c.point_y) << c.y;
    }
}

TEST(AppViewDragBoard, ReorderingWithinAColumnCountsWithoutTheLiftedBox) {
    auto board = column_board();
    auto carry = carrying({50, 130}, {1, 11});
    carry.parent = 10;
    carry.index = 0;
    board.carry = carry;
    EXPECT_EQ(board.over().index, 2u);
    board.carry->target = Key{1, 10};
    board.carry->landing = board.over();
    auto value = Board::drop_value(*board.carry);
    EXPECT_EQ(*value.object()->find("fromIndex"), json::Value(std::uint64_t{0}));
    EXPECT_EQ(*value.object()->find("id"), json::Value("7"));
}

TEST(AppViewDragBoard, TheInnerContainerWinsAndLinesMarkGrids) {
    auto board = column_board();
    Container inner;
    inner.accepts = "card";
    inner.bounds = {{20, 100}, {100, 80}};
    inner.content = {{24, 104}, {92, 72}};
    inner.depth = 1;
    inner.flow = Flow::Grid;
    inner.gap = 8;
    board.enroll({1, 20}, inner);
    board.carry = carrying({30, 120});
    auto landing = board.over();
    EXPECT_EQ(landing.node, NodeId{20});
    EXPECT_EQ(landing.kind, Mark::Line);
    // An empty container lands the thing at its content origin.
    EXPECT_EQ(landing.point, (gui::Point{24, 104}));
    board.carry->pointer = {300, 300};
    EXPECT_EQ(board.over().kind, Mark::None);
}

TEST(AppViewDragBoard, ALineLandingMarksTheGapBeforeTheIndex) {
    auto board = column_board();
    board.containers.at({1, 10}).line_landing = true;
    board.carry = carrying({50, 90});
    auto landing = board.over();
    EXPECT_EQ(landing.kind, Mark::Line);
    EXPECT_EQ(landing.marker, (gui::Bounds{{0, 91}, {200, 2}}));  // centred in the gap 88..96 above the third
}

TEST(AppViewDragBoard, ADropWaitsForItsAnswerOnlySoLong) {
    gui::Instant const t0{1'000'000'000};
    {
        auto board = column_board();
        board.carry = carrying({50, 10});
        ASSERT_TRUE(board.release(t0));
        EXPECT_EQ(board.carry->state, State::Dropped);
        EXPECT_FALSE(board.answer(1, 11, true));  // another node's answer
        EXPECT_FALSE(board.give_up_waiting(t0 + gui::Duration::seconds(4.9)));
        EXPECT_TRUE(board.give_up_waiting(t0 + answer_wait));
        EXPECT_EQ(board.carry->state, State::FlyingBack);
        EXPECT_FALSE(board.answer(1, 10, true));  // too late
    }
    {
        // The container's node is forgotten (its app hid it): the carry flies back at once,
        // and a later release finds no container there.
        auto board = column_board();
        board.carry = carrying({50, 10});
        board.release(t0);
        board.forget(1, {10, 11});
        EXPECT_EQ(board.carry->state, State::FlyingBack);
        EXPECT_FALSE(board.containers.count({1, 10}));
        EXPECT_FALSE(board.lifted.count({1, 11}));
        board.carry = carrying({50, 10});
        EXPECT_FALSE(board.release(t0));
        EXPECT_EQ(board.carry->state, State::FlyingBack);
    }
    {
        auto board = column_board();
        board.carry = carrying({50, 10});
        board.release(t0);
        EXPECT_TRUE(board.answer(1, 10, false));
        EXPECT_EQ(board.carry->state, State::FlyingBack);
        EXPECT_FALSE(board.answer(1, 10, true));  // a second answer
    }
}

}
