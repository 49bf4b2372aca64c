// The carry board: choosing the container and the landing place, and ending carries
// whose container is gone or never answers.
#include "ui/app_view/drag/board.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_ui::app_view::drag;
namespace json = zorv_core::json;
using zorv_ui::app_view::moves::Flow;

// The literal must be valid JSON, because the result is unwrapped without a check.
json::Value parse(std::string_view text) { return json::parse(text).value(); }

// The id is text, the form Item::read gives even for a numeric id, so drop values can be compared
// with "7".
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
    // The boxes are placed by hand because nothing is laid out here: tops at 0, 48 and 96 (40 px
    // plus the 8 px gap), so centres at 20, 68 and 116. The landing tests below work from these
    // numbers.
    for (NodeId i = 0; i < 3; ++i)
        board.lifted[{1, 11 + i}] = {{0, 48.f * i}, {200, 40}};
    return board;
}

// The default source lies in view 2, while the column is in view 1, so no child of the column is
// the thing carried and all three count towards the index.
Carry carrying(gui::Point at, Key source = {2, 99}) {
    Carry c;
    c.item = card;
    c.source = source;
    c.size = {200, 40};
    c.pointer = at;
    return c;
}

TEST(AppViewDragBoard, ItemsReadIdAndKindAsText) {
    // The cast gives the temporary an address to pass. The parsed value is gone after this
    // statement, so the item must own its text and data to be read below.
    auto item = Item::read(&static_cast<json::Value const&>(parse(R"({"id": 7, "kind": "card"})")));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, "7");
    EXPECT_TRUE(item->data.is_null());
    // In turn: no kind, no id, not an object, and an id that is neither text nor number.
    for (auto text : {R"({"id": 7})", R"({"kind": "card"})", R"("card")", R"({"id": [], "kind": "x"})"}) {
        auto v = parse(text);
        EXPECT_FALSE(Item::read(&v)) << text;
    }
    Container c;
    // "accepts" may be a list of kinds or a single kind as text; both forms go through takes().
    c.accepts = parse(R"(["card", "note"])");
    EXPECT_TRUE(c.takes({"1", "note", nullptr}));
    c.accepts = "card";
    EXPECT_FALSE(c.takes({"1", "note", nullptr}));
}

// The pointer's height is compared with the children's centres at 20, 68 and 116. At 90 it has
// passed two of them, so the index is 2 and the landing point is 2 * 48 = 96. At 130 it has passed
// all three, and the thing lands one gap below the last box, at 136 + 8 = 144.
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

// The carried thing is child 11 itself, so the count runs over 12 and 13. A pointer at 130 is
// below both centres and gives 2; counting the lifted box as well would give 3.
TEST(AppViewDragBoard, ReorderingWithinAColumnCountsWithoutTheLiftedBox) {
    auto board = column_board();
    auto carry = carrying({50, 130}, {1, 11});
    carry.parent = 10;
    carry.index = 0;
    board.carry = carry;
    EXPECT_EQ(board.over().index, 2u);
    // over() returns the landing without storing it, and drop_value() is given nothing but the
    // carry, so target and landing are written to the carry first.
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
    // Outside the column's 200 by 200 bounds no container is found, and the landing has no mark.
    board.carry->pointer = {300, 300};
    EXPECT_EQ(board.over().kind, Mark::None);
}

TEST(AppViewDragBoard, ALineLandingMarksTheGapBeforeTheIndex) {
    auto board = column_board();
    // The same column gives a Gap landing without this flag; the flag changes how the landing is
    // marked.
    board.containers.at({1, 10}).line_landing = true;
    board.carry = carrying({50, 90});
    auto landing = board.over();
    EXPECT_EQ(landing.kind, Mark::Line);
    EXPECT_EQ(landing.marker, (gui::Bounds{{0, 91}, {200, 2}}));  // centred in the gap 88..96 above the third
}

// The board is handed the time with each call, so the wait is tested without sleeping. Each block
// starts from a fresh board, since a settled carry takes no further answer.
TEST(AppViewDragBoard, ADropWaitsForItsAnswerOnlySoLong) {
    gui::Instant const t0{1'000'000'000};
    {
        auto board = column_board();
        board.carry = carrying({50, 10});
        ASSERT_TRUE(board.release(t0));
        EXPECT_EQ(board.carry->state, State::Dropped);
        EXPECT_FALSE(board.answer(1, 11, true));  // another node's answer
        EXPECT_FALSE(board.give_up_waiting(t0 + gui::Duration::seconds(4.9)));
        // The limit is inclusive: exactly answer_wait after the release, the carry is given up.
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
        // Forgetting node 10 ends the carry that waits on it; forgetting node 11 also drops its
        // lifted box, which would otherwise stay behind as a stale entry.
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
        // The result tells whether the answer was used, not whether the drop was accepted: a
        // refusal returns true and sends the carry back.
        EXPECT_TRUE(board.answer(1, 10, false));
        EXPECT_EQ(board.carry->state, State::FlyingBack);
        EXPECT_FALSE(board.answer(1, 10, true));  // a second answer
    }
}

}

// ---- carrying in a drawn view ---------------------------------------------------

#include "view_fixture.h"

namespace {

using namespace app_view_tests;
namespace op = zorv_core::tree::op;

// A row: a card 2 that can be carried, and a column 3 taking cards, holding card 4.
void carry_scene(Scene& s) {
    tree::Batch batch;
    add(batch, 1, tree::Kind::Box, R"({"direction": "row", "gap": 4})");
    add(batch, 2, tree::Kind::Box,
        R"({"width": 80, "height": 40, "dragItem": {"id": 7, "kind": "card"}, "onPress": true, "onDragEnd": true})", 1);
    add(batch, 3, tree::Kind::Box, R"({"width": 160, "height": 200, "accepts": "card", "gap": 4, "onDrop": true})", 1);
    add(batch, 4, tree::Kind::Box, R"({"height": 40, "dragItem": {"id": "a", "kind": "card"}})", 3);
    s.apply(std::move(batch));
    s.draw();
}

// Takes card 2 by the mouse and holds it over column 3; gives the place it is held at.
gui::Point carry_over_the_column(Scene& s) {
    auto card = *s.window->bounds("node#2");
    auto column = *s.window->bounds("node#3");
    // 150 px down is below card 4, which is 40 px tall, so a drop here gets index 1.
    gui::Point const over{column.origin.x + 20, column.origin.y + 150};
    s.window->press({card.origin.x + 10, card.origin.y + 10});
    // One move both starts the carry and brings it over the column. The button stays down, so the
    // caller decides how the carry ends.
    s.window->move_to(over, gui::MouseButton::Left);
    return over;
}

}

TEST(AppViewCarry, ACarryDropsIntoTheContainerAndTheAnswerSettlesIt) {
    Scene s;
    carry_scene(s);
    auto card = *s.window->bounds("node#2");
    auto column = *s.window->bounds("node#3");
    gui::Point const grab{card.origin.x + 10, card.origin.y + 10};
    // Three pixels is a press.
    s.window->press(grab);
    s.window->move_to({grab.x + 3, grab.y}, gui::MouseButton::Left);
    s.window->release({grab.x + 3, grab.y});
    auto events = s.take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, tree::EventName::Press);

    s.window->press(grab);
    gui::Point const into{column.origin.x + 20, column.origin.y + 150};
    // Ten pixels is far enough to start a carry, unlike the three above; the next move takes it
    // over the column.
    s.window->move_to({grab.x + 10, grab.y}, gui::MouseButton::Left);
    s.window->move_to(into, gui::MouseButton::Left);
    ASSERT_TRUE(s.read().board()->carry);
    s.window->release(into);
    events = s.take_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].node, tree::NodeId{3});
    EXPECT_EQ(events[0].event, tree::EventName::Drop);
    // The numeric id 7 goes out as text. The index is 1, after card 4, and "fromIndex" is null
    // because card 2 came from the row and had no place in this column.
    EXPECT_EQ(json::compact(events[0].value), R"({"id":"7","kind":"card","data":null,"index":1,"fromIndex":null,"fromApp":""})");
    EXPECT_EQ(events[1].event, tree::EventName::DragEnd);
    // The drag end reports the drop as soon as the button is released, before the app has
    // answered.
    EXPECT_EQ(*events[1].value.object()->find("dropped"), json::Value(true));
    s.draw();
    ASSERT_TRUE(s.read().board()->carry);  // waiting for the answer
    s.apply({op::AnswerDrop{3, true}});
    s.draw();
    EXPECT_FALSE(s.read().board()->carry);
}

TEST(AppViewCarry, AContainerForgottenBeforeItAnswersEndsTheCarry) {
    Scene s;
    carry_scene(s);
    s.window->release(carry_over_the_column(s));
    s.take_events();
    // The first number is the parent and the second the node removed, so the column goes while its
    // answer is still due.
    s.apply({op::Remove{1, 3}});
    EXPECT_FALSE(s.read().board()->containers.count({s.read().view_id(), 3}));
    s.draw();
    EXPECT_FALSE(s.read().board()->carry);
}

TEST(AppViewCarry, ADropWithoutAnAnswerEndsAfterTheWait) {
    Scene s;
    carry_scene(s);
    s.window->release(carry_over_the_column(s));
    s.window->advance(gui::Duration::seconds(4));
    EXPECT_TRUE(s.read().board()->carry);
    // The two steps add up to 5.1 s after the release. The board test above still waits at 4.9 s,
    // so the pair brackets the limit.
    s.window->advance(gui::Duration::seconds(1.1));
    s.draw();
    EXPECT_FALSE(s.read().board()->carry);
}

// Escape is seen before any element of the window: focus moved out of the app while the
// thing is carried still lets Escape put it back.
TEST(AppViewCarry, EscapePutsTheCarryBackWhereverTheFocusIs) {
    Scene s({480, 360}, true);
    carry_scene(s);
    carry_over_the_column(s);
    ASSERT_TRUE(s.read().board()->carry);
    s.w().focus(*s.outside);
    s.draw();
    // Checks that focus really left the app; otherwise Escape could have arrived through the app's
    // own focus.
    ASSERT_TRUE(s.w().is_focused(*s.outside));
    s.window->key("escape");
    auto events = s.take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, tree::EventName::DragEnd);
    EXPECT_EQ(*events[0].value.object()->find("dropped"), json::Value(false));
}

TEST(AppViewCarry, EscapePutsTheCarryBackAndShiftEscapeDoesNot) {
    Scene s;
    carry_scene(s);
    auto const over = carry_over_the_column(s);
    s.window->key("shift-escape");
    ASSERT_TRUE(s.read().board()->carry);
    EXPECT_EQ(s.read().board()->carry->state, State::Carrying);
    s.window->key("escape");
    auto events = s.take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, tree::EventName::DragEnd);
    EXPECT_EQ(*events[0].value.object()->find("dropped"), json::Value(false));
    // The button was still down when Escape ended the carry, so its release must not be taken for
    // a drop or for a press on the card.
    s.window->release(over);
    EXPECT_TRUE(s.take_events().empty());  // no drop, no press
    EXPECT_FALSE(s.read().board()->carry);
}

// While something is carried a focused box hears no key downs and no Shortcut fires;
// once the carry is put back, both hear their keys again.
TEST(AppViewCarry, KeysDoNotReachTheAppWhileSomethingIsCarried) {
    Scene s;
    carry_scene(s);
    tree::Batch batch;
    add(batch, 5, tree::Kind::Box, R"({"focusable": true, "onKeyDown": true, "width": 40, "height": 40})");
    add(batch, 6, tree::Kind::Shortcut, R"({"keys": "ctrl+j", "onPress": true})");
    s.apply(std::move(batch));
    auto const box = *s.read().box_focus(5);
    auto const over = carry_over_the_column(s);
    ASSERT_TRUE(s.read().board()->carry);
    // Clears what was sent so far, so that keys() returns just what its own two keys caused.
    s.take_events();
    auto keys = [&] {
        // Focus is set anew on each call, so silence during the carry cannot come from the box
        // having lost focus.
        s.w().focus(box);
        s.draw();
        s.window->key("a");
        s.window->key("cmd-j");
        std::vector<tree::EventName> heard;
        for (auto const& e : s.take_events())
            heard.push_back(e.event);
        return heard;
    };
    EXPECT_TRUE(keys().empty());
    s.window->key("escape");
    s.window->release(over);
    s.take_events();
    ASSERT_FALSE(s.read().board()->carry);
    // "a" reaches the focused box as a key down, and cmd-j fires the shortcut written "ctrl+j".
    // The box hears no key down for cmd-j, or there would be three events.
    EXPECT_EQ(keys(), (std::vector{tree::EventName::KeyDown, tree::EventName::Press}));
}
