// Pointer events of app boxes, from events injected into the headless window.
#include "view_fixture.h"

#include "ui/app_view/pointer/pointing.h"
#include "ui/keys/key_event.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
using gui::MouseButton;
using tree::EventName;
using tree::Kind;
namespace op = tree::op;
namespace pointer = zorv_ui::app_view::pointer;

namespace {

// Props without the outer braces, which one_box adds around them.
auto const listening = R"("width": 100, "height": 60, "onPress": true, "onPointerDown": true, "onPointerUp": true)";

// Box 1 at the window's top-left corner with the given props.
gui::Bounds one_box(Scene& s, std::string_view own) {
    tree::Batch batch;
    add(batch, 1, Kind::Box, "{" + std::string(own) + "}");
    s.apply(std::move(batch));
    s.draw();
    return *s.window->bounds("node#1");
}

// Reduces events to their names, so a test can compare kind and order in one go and look at values
// separately.
std::vector<EventName> names(std::vector<tree::UiEvent> const& events) {
    std::vector<EventName> out;
    for (auto const& e : events)
        out.push_back(e.event);
    return out;
}

// Dereferences without a check, so the event must carry an object that has the key. A test that
// expects a key to be missing calls find itself.
json::Value const& member(tree::UiEvent const& e, std::string_view key) { return *e.value.object()->find(key); }

}

TEST(AppViewPointer, PressesAndDragsByTheFourPixelRule) {
    struct Case {
        MouseButton button;
        float moved;
        std::vector<EventName> events;
    } const cases[] = {
        {MouseButton::Left, 3, {EventName::PointerDown, EventName::PointerUp, EventName::Press}},
        {MouseButton::Left, 5, {EventName::PointerDown, EventName::PointerUp}},  // a drag, even without `drag`
        {MouseButton::Right, 0, {EventName::PointerDown, EventName::PointerUp}},
    };
    // The pointer moves 3 px in the first case, which is still a press, and 5 px in the second,
    // which is not. The right button gets down and up but no press, even without any movement.
    for (auto const& c : cases) {
        Scene s;
        auto b = one_box(s, listening);
        gui::Point const at{b.origin.x + 20, b.origin.y + 20};
        s.window->press(at, c.button);
        s.window->move_to({at.x + c.moved, at.y}, c.button);
        s.window->release({at.x + c.moved, at.y}, c.button);
        auto events = s.take_events();
        EXPECT_EQ(names(events), c.events) << c.moved;
        // The first event is the PointerDown, so the button is already named when the press
        // begins.
        if (c.button == MouseButton::Right) {
            EXPECT_EQ(member(events[0], "button"), json::Value("right"));
        }
        // A press tells only that it happened, so its value is null, unlike the pointer events
        // around it.
        if (c.events.back() == EventName::Press) {
            EXPECT_TRUE(events.back().value.is_null());
        }
    }
}

TEST(AppViewPointer, ReleasingAnotherButtonEndsNothing) {
    Scene s;
    auto b = one_box(s, listening);
    gui::Point const at{b.origin.x + 10, b.origin.y + 10};
    s.window->press(at);
    // The right button comes up while the left one holds the press. No PointerUp may follow, and
    // the press must stay open for the left release below.
    s.window->release(at, MouseButton::Right);
    EXPECT_EQ(names(s.take_events()), std::vector{EventName::PointerDown});
    s.window->release(at);
    EXPECT_EQ(names(s.take_events()), (std::vector{EventName::PointerUp, EventName::Press}));
}

TEST(AppViewPointer, MovesOfOneFrameAreSentOnceWithTheLastPosition) {
    Scene s;
    auto b = one_box(s, R"("width": 100, "height": 60, "onPointerMove": true, "onPointerLeave": true)");
    // Twenty moves without a draw between them. The last has i = 19, so its x inside the box is 1
    // + 19 = 20, the value expected below.
    for (int i = 0; i < 20; ++i)
        s.w().dispatch_mouse_move({{b.origin.x + 1 + i, b.origin.y + 5}, std::nullopt, {}});
    s.draw();
    auto events = s.take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(member(events[0], "x"), json::Value(20.0));
    // A leave in the same frame is preceded by the move still pending.
    s.w().dispatch_mouse_move({{b.origin.x + 50, b.origin.y + 5}, std::nullopt, {}});
    // No draw follows this time, so the pending move has to be sent by the leave itself. Sent
    // later, it would report a position in a box the pointer has already left.
    s.w().dispatch_mouse_move({{b.origin.x + 300, b.origin.y + 300}, std::nullopt, {}});
    events = s.take_events();
    EXPECT_EQ(names(events), (std::vector{EventName::PointerMove, EventName::PointerLeave}));
    EXPECT_EQ(member(events[0], "x"), json::Value(50.0));
}

TEST(AppViewPointer, AnXDragMovesTheBoxAlongXOnly) {
    Scene s;
    auto b = one_box(s, R"("width": 100, "height": 60, "drag": "x", "onDragStart": true, "onDragEnd": true)");
    gui::Point const at{b.origin.x + 10, b.origin.y + 10};
    s.window->press(at);
    // 10 px is past the threshold and starts the drag. The offset is still counted from the press,
    // so the box ends up 30 px along and not 20.
    s.window->move_to({at.x + 10, at.y + 5}, MouseButton::Left);
    s.window->move_to({at.x + 30, at.y + 20}, MouseButton::Left);
    auto moved = *s.window->bounds("node#1");
    EXPECT_FLOAT_EQ(moved.origin.x, b.origin.x + 30);
    EXPECT_FLOAT_EQ(moved.origin.y, b.origin.y);
    s.window->release({at.x + 30, at.y + 20});
    auto events = s.take_events();
    ASSERT_EQ(names(events), (std::vector{EventName::DragStart, EventName::DragEnd}));
    EXPECT_EQ(member(events[1], "x"), json::Value(30.0));
    // The pointer went 20 px down as well, but the locked axis reports 0, in line with where the
    // box is drawn.
    EXPECT_EQ(member(events[1], "y"), json::Value(0.0));
    EXPECT_EQ(member(events[1], "dropped"), json::Value(false));
    // Let go, the box glides home.
    s.window->advance(gui::Duration::ms(3000));
    // The glide comes to rest near its goal, hence a tolerance instead of an exact match.
    EXPECT_NEAR(s.window->bounds("node#1")->origin.x, b.origin.x, 0.01);
}

TEST(AppViewPointer, AWheelTurnStopsAtTheInnermostListeningBox) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Box, R"({"width": 200, "height": 200, "onWheel": true})");
    add(batch, 2, Kind::Box, R"({"width": 100, "height": 100, "onWheel": true})", 1);
    s.apply(std::move(batch));
    s.draw();
    auto inner = *s.window->bounds("node#2");
    // A turn of 3 lines. The app gets it in pixels with the sign turned round, -3 times the line
    // height.
    s.window->scroll({inner.origin.x + 10, inner.origin.y + 10}, {0, 3}, true);
    auto events = s.take_events();
    // One event in all: the outer box listens too but gets nothing once the inner one has taken
    // the turn.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].node, tree::NodeId{2});
    EXPECT_EQ(member(events[0], "dy"), json::Value(-3.0 * s.w().line_height()));
    EXPECT_FALSE(events[0].value.object()->find("button"));
}

// Ctrl, this computer's primary modifier, reaches an app the same way whatever it hears:
// a box's pointer and wheel report the keys held as its key events do.
TEST(AppViewPointer, HeldKeysReadAsTheKeyEventsReadThem) {
    pointer::Box box{1, {{0, 0}, {100, 100}}, {}, 1};
    // Whole "keys" objects are compared for several combinations, so a modifier swapped or left
    // out in one of the three builders shows up.
    for (auto m : {gui::Modifiers{true, false, false, false}, gui::Modifiers{false, true, true, false},
                   gui::Modifiers{true, true, true, false}}) {
        auto const pressed = pointer::value(box, MouseButton::Left, m, {1, 1});
        auto const typed = zorv_ui::keys::key_event(gui::Keystroke{m, "a"}, std::nullopt, false);
        EXPECT_EQ(*pressed.object()->find("keys"), *typed.object()->find("keys")) << json::compact(pressed);
        gui::ScrollWheelEvent wheel{{1, 1}, {false, {0, 1}}, m, gui::TouchPhase::Other};
        auto const turned = pointer::wheel_value(box, wheel, 20);
        EXPECT_EQ(*turned.object()->find("keys"), *typed.object()->find("keys")) << json::compact(turned);
    }
}

TEST(AppViewPointer, ValuesAreInUnscaledPixelsRoundedToHundredths) {
    // The last member is the scale. With a scale of 2, x is (10.667 - 10) / 2 = 0.33 after
    // rounding, y is (60 - 20) / 2 = 20, and the size 200 by 90 becomes 100 by 45.
    pointer::Box box{1, {{10, 20}, {200, 90}}, {}, 2};
    auto v = pointer::value(box, MouseButton::Middle, gui::Modifiers{true, false, true, false}, {10 + 2.0f / 3, 60});
    EXPECT_EQ(v, json::parse(R"({"x":0.33,"y":20.0,"width":100.0,"height":45.0,"button":"middle",
        "keys":{"shift":true,"alt":false,"command":true,"control":false}})").value());
    // A turn given in pixels, so the line height of 20 plays no part: 4 / 2 turned round is -2,
    // and -6 / 2 turned round is 3.
    gui::ScrollWheelEvent wheel{{30, 20}, {false, {4, -6}}, {}, gui::TouchPhase::Other};
    auto w = pointer::wheel_value(box, wheel, 20);
    EXPECT_EQ(*w.object()->find("dx"), json::Value(-2.0));
    EXPECT_EQ(*w.object()->find("dy"), json::Value(3.0));
    // The drag end speaks in window pixels, whatever the scale.
    auto end = pointer::drag_end_value({30, 0}, {120.456f, 0});
    EXPECT_EQ(*end.object()->find("x"), json::Value(30.0));
    EXPECT_EQ(*end.object()->find("vx"), json::Value(120.46));
    // Halves round away from zero: -12.5 hundredths become -13. The value -0.125 is exact in
    // binary, so this is a true tie.
    EXPECT_EQ(pointer::rounded(-0.125f), -0.13);
}
