/*
 * Checks canvases, zooms and the media bar by drawing them in a test window and reading back
 * bounds, display list and events. A test builds a batch of nodes, applies it to a Scene and
 * draws, since bounds exist only once a frame is laid out. It then sends pointer or wheel input,
 * or further operations, and compares the events taken or the next frame. Taking events empties
 * the list, so each check sees what came since the last take.
 */
#include "view_fixture.h"

#include "ui/app_view/canvas.h"
#include "ui/app_view/drawing.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace app_view_tests;
using tree::EventName;
using tree::Kind;
namespace op = tree::op;

namespace {

// Looks a node up by its element name, such as "node#1". A node that was not drawn fails the test
// and gives empty bounds, so the caller's checks still run.
gui::Bounds bounds_of(Scene& s, tree::NodeId node) {
    auto b = s.window->bounds("node#" + std::to_string(node));
    EXPECT_TRUE(b) << node;
    return b.value_or(gui::Bounds{});
}

std::vector<EventName> names(std::vector<tree::UiEvent> const& events) {
    std::vector<EventName> out;
    for (auto const& e : events)
        out.push_back(e.event);
    return out;
}

// Counts the stroked paths in exactly this colour in the last drawn frame, so a test has to draw
// again before it sees a change.
std::size_t ink_paths(Scene& s, gui::Hsla colour) {
    std::size_t n = 0;
    for (auto const* p : s.w().display_list().all<gui::PathPrimitive>())
        if (p->stroke_width && p->stroke == colour)
            ++n;
    return n;
}

}

// The heights checked add up to 240 + 360 + 100 + 320 = 1020, which fits in the scene's 1200.
TEST(AppViewCanvasElement, DefaultSizes) {
    Scene s({480, 1200});
    tree::Batch batch;
    add(batch, 1, Kind::Canvas, "{}");
    add(batch, 2, Kind::Canvas, R"({"viewBox": [0, 0, 400, 300]})");
    add(batch, 3, Kind::Box, R"({"height": 100})");
    // This canvas is a child of box 3, and grow makes it fill the box's height of 100 instead of
    // taking the default 240.
    add(batch, 4, Kind::Canvas, R"({"grow": 1})", 3);
    add(batch, 5, Kind::Zoom, "{}");
    s.apply(std::move(batch));
    s.draw();
    EXPECT_EQ(bounds_of(s, 1).size.height, 240);
    EXPECT_EQ(bounds_of(s, 1).size.width, 480);
    EXPECT_EQ(bounds_of(s, 2).size.height, 360);  // three quarters of the width
    EXPECT_EQ(bounds_of(s, 4).size.height, 100);
    EXPECT_EQ(bounds_of(s, 5).size.height, 320);
    EXPECT_EQ(bounds_of(s, 5).size.width, 480);
}

TEST(AppViewCanvasElement, ADragReachesTheAppAsMovesAStrokeAndARelease) {
    Scene s({480, 360});
    tree::Batch batch;
    add(batch, 1, Kind::Canvas, R"({"height": 200, "ink": {"color": "#C8371E", "width": 2},
        "onStroke": true, "onPointerDown": true, "onPointerMove": true, "onPointerUp": true,
        "shapes": [{"type": "rect", "id": "r1", "x": 0, "y": 0, "width": 50, "height": 50}]})");
    s.apply(std::move(batch));
    s.draw();
    auto const c = bounds_of(s, 1);
    gui::Point const start{c.left() + 10, c.top() + 10};
    s.window->move_to(start);  // a move over the canvas without a press is heard too
    // Drops the event of the move above, so the list checked below begins with the press.
    s.take_events();
    s.window->press(start);
    // Several moves within one frame reach the app as the newest one.
    auto move = [&](float dx, float dy) { s.w().dispatch_mouse_move({{start.x + dx, start.y + dy}, gui::MouseButton::Left, {}}); };
    // The last of these moves is 50 to the right of a start at x 10, hence the x of 60 expected
    // below.
    for (int i = 1; i <= 5; ++i)
        move(i * 10.0f, 0);
    s.draw();
    move(60, 20);
    // No frame is drawn between the last move and the release, so the release itself has to bring
    // out the waiting move, at x 70, before the stroke.
    s.w().dispatch_mouse_up({gui::MouseButton::Left, {start.x + 60, start.y + 20}, {}, 1});
    auto events = s.take_events();
    // The move that came with the press is heard before it; the five moves of the next
    // frame arrive as one, and the last move comes before the stroke and the release.
    ASSERT_EQ(names(events), (std::vector{EventName::PointerMove, EventName::PointerDown, EventName::PointerMove, EventName::PointerMove,
                                          EventName::Stroke, EventName::PointerUp}));
    // No button was down yet during this move, so it is reported as null.
    EXPECT_EQ(*events[0].value.object()->find("button"), json::Value(nullptr));
    // Without a viewBox the app's coordinates are pixels from the canvas's corner. The press at
    // 10, 10 lies inside the 50 by 50 rectangle, so its id is given as the shape.
    EXPECT_EQ(json::compact(events[1].value),
              R"({"x":10.0,"y":10.0,"width":480.0,"height":200.0,"button":"left","keys":{"shift":false,"alt":false,"command":false,"control":false},"shape":"r1"})");
    EXPECT_EQ(*events[2].value.object()->find("x"), json::Value(60.0));
    EXPECT_EQ(*events[3].value.object()->find("x"), json::Value(70.0));
    auto const& stroke = *events[4].value.object();
    EXPECT_EQ(*stroke.find("color"), json::Value("#C8371E"));
    EXPECT_EQ(stroke.find("points")->array()->front(), json::Value(json::Array{10.0, 10.0}));
    // The stroke was handed to the app but not answered, so the canvas still holds it.
    EXPECT_EQ(s.read().pending_strokes(1), 1u);
}

// Draws two strokes and answers them in turn: an answer removes one stroke, and the ink on screen
// must follow.
TEST(AppViewCanvasElement, HandedStrokesStayDrawnUntilAnswered) {
    Scene s({480, 360});
    tree::Batch batch;
    add(batch, 1, Kind::Canvas, R"({"height": 200, "ink": {"color": "#C8371E"}, "onStroke": true})");
    s.apply(std::move(batch));
    s.draw();
    auto const c = bounds_of(s, 1);
    for (float y : {20.0f, 60.0f}) {
        s.window->press({c.left() + 10, c.top() + y});
        s.window->move_to({c.left() + 100, c.top() + y}, gui::MouseButton::Left);
        s.window->release({c.left() + 100, c.top() + y});
    }
    s.draw();
    auto const ink = gui::rgb(0xC8371E);
    EXPECT_EQ(ink_paths(s, ink), 2u);
    EXPECT_EQ(s.take_events().size(), 2u);
    s.apply({op::StrokeAnswered{1}});
    s.draw();
    EXPECT_EQ(ink_paths(s, ink), 1u);  // the older one went
    // Two answers arrive for the one stroke left; the surplus one changes nothing, and the count
    // ends at 0.
    s.apply({op::StrokeAnswered{1}, op::StrokeAnswered{1}});
    s.draw();
    EXPECT_EQ(ink_paths(s, ink), 0u);
    EXPECT_EQ(s.read().pending_strokes(1), 0u);
}

TEST(AppViewCanvasElement, ViewReportsAfterTheFrameAndTheWheelZooms) {
    Scene s({480, 360});
    tree::Batch batch;
    // The 100 by 100 view box is fitted into 300 by 200 at the smaller scale, 2. The width then
    // shows 150 units, and the 50 spare ones are split evenly, so x starts at -25.
    add(batch, 1, Kind::Canvas, R"({"width": 300, "height": 200, "viewBox": [0, 0, 100, 100], "onView": true})");
    s.apply(std::move(batch));
    s.draw();
    auto events = s.take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(json::compact(events[0].value), R"({"x":-25.0,"y":0.0,"width":150.0,"height":100.0,"zoom":1.0})");
    // Scrolling pans; the app hears the new view once.
    auto const c = bounds_of(s, 1);
    // At scale 2, scrolling by 20 pixels moves the view by 10 units, so y goes from 0 to -10.
    s.window->scroll({c.left() + 150, c.top() + 100}, {0, 20});
    s.draw();
    events = s.take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(json::compact(events[0].value), R"({"x":-25.0,"y":-10.0,"width":150.0,"height":100.0,"zoom":1.0})");
    // Control and the wheel turned away (up) zoom in, as every program on this desktop does;
    // turned toward the person they zoom out.
    gui::Modifiers control;
    control.control = true;
    // The second turn starts from the zoom the first one left: 20 gives exp(0.2), about 1.22, and
    // -20 leads back to 1.
    for (float const turned : {20.0f, -20.0f}) {
        s.window->scroll({c.left() + 150, c.top() + 100}, {0, turned}, false, control);
        s.draw();
        events = s.take_events();
        ASSERT_EQ(events.size(), 1u);
        auto const& kept = events[0].value.object()->find("zoom")->data;
        // A zoom that was not kept as a double becomes -1, which fails the check below instead of
        // throwing.
        double const zoom = std::holds_alternative<double>(kept) ? std::get<double>(kept) : -1;
        EXPECT_NEAR(zoom, turned > 0 ? std::exp(0.2) : 1.0, 0.01) << turned;
    }
}

// Zooming changes the layout size of the children, not just how they are painted, so their bounds
// grow with the scale.
TEST(AppViewZoom, ChildrenAreLaidOutAgainAtTheZoom) {
    Scene s({600, 500});
    tree::Batch batch;
    add(batch, 1, Kind::Zoom, R"({"width": 448, "height": 348, "padding": 8, "onView": true})");
    add(batch, 2, Kind::Box, R"({"width": 400, "height": 300})", 1);
    s.apply(std::move(batch));
    s.draw();
    auto const frame = bounds_of(s, 1);
    auto child = bounds_of(s, 2);
    EXPECT_EQ(child.left() - frame.left(), 16);
    EXPECT_EQ(child.size.width, 400);
    s.window->move_to({frame.left() + 10, frame.top() + 10});
    // One step in takes the zoom from 1 to 1.25, and the child's width from 400 to 500.
    ASSERT_TRUE(s.with([&](AppView& v, auto& cx) { return v.zoom(zorv_ui::app_view::canvas::ZoomStep::In, s.w(), cx); }));
    // With reduced motion the next frame already shows the zoom's final scale.
    s.host.app().set_reduce_motion(true);
    s.draw();
    child = bounds_of(s, 2);
    EXPECT_FLOAT_EQ(s.read().navigation(1)->shown->scale, 1.25f);
    EXPECT_FLOAT_EQ(child.size.width, 500);  // laid out at 1.25 times its size
    // "fit" shows the children with 24 px margins: 400 x 300 plus padding in 448 x 348.
    s.apply({op::SetProps{1, props(R"({"width": 448, "height": 348, "view": "fit"})")}});
    s.draw();
    s.draw();
    // Taking 24 from both sides leaves 400 of 448 and 300 of 348, so the 400 by 300 child fits at
    // zoom 1.
    auto const zoom = s.read().navigation(1)->shown->scale;
    EXPECT_NEAR(zoom, 400.0f / 400, 0.01f);
}

// "fit" given with the Zoom's first props fits the children once they are measured:
// 400 x 300 in 448 x 348 at zoom 1, 24 px in from the frame; 800 wide at zoom 0.5.
TEST(AppViewZoom, AFitInTheFirstPropsFitsTheChildren) {
    // The smaller of the two ratios decides. For the child 800 wide they are 400 / 800 = 0.5
    // across and 300 / 300 = 1 down, so the zoom is 0.5.
    for (auto const& [child_props, scale] : {std::pair{R"({"width": 400, "height": 300})", 1.0f},
                                             std::pair{R"({"width": 800, "height": 300})", 0.5f}}) {
        SCOPED_TRACE(child_props);
        Scene s({600, 500});
        tree::Batch batch;
        add(batch, 1, Kind::Zoom, R"({"width": 448, "height": 348, "view": "fit"})");
        add(batch, 2, Kind::Box, child_props, 1);
        s.apply(std::move(batch));
        s.draw();
        ASSERT_TRUE(s.read().navigation(1)->shown);
        EXPECT_NEAR(s.read().navigation(1)->shown->scale, scale, 1e-4f);
        auto const frame = bounds_of(s, 1);
        auto const child = bounds_of(s, 2);
        EXPECT_NEAR(child.left() - frame.left(), 24, 0.01f);
        // The child is centred in height: 174 is half the frame and 150 half the child at zoom 1.
        // At zoom 0.5 its top is at 174 - 75 = 99, at zoom 1 at 24.
        EXPECT_NEAR(child.top() - frame.top(), 174 - 150 * scale, 0.01f);
    }
}

// The view of 224 by 174 is half the frame in both directions, which makes the scale exactly 2.
TEST(AppViewZoom, AtZoomTwoPaddingAndTextAreTwiceTheirSize) {
    Scene s({600, 500});
    s.host.app().set_reduce_motion(true);
    tree::Batch batch;
    add(batch, 1, Kind::Zoom, R"({"width": 448, "height": 348, "padding": 8, "view": {"x": 0, "y": 0, "width": 224, "height": 174}})");
    add(batch, 2, Kind::Box, "{}", 1);
    add_text(batch, 3, "Hi", 2);
    s.apply(std::move(batch));
    s.draw();
    s.draw();
    ASSERT_FLOAT_EQ(s.read().navigation(1)->shown->scale, 2);
    auto const frame = bounds_of(s, 1);
    auto const child = bounds_of(s, 2);
    // The same padding puts the child 16 from the edge at zoom 1, as the test above shows, so here
    // it is 32.
    EXPECT_FLOAT_EQ(child.left() - frame.left(), 32);
    EXPECT_FLOAT_EQ(child.top() - frame.top(), 32);
    auto const runs = s.w().display_list().all<gui::GlyphRunPrimitive>();
    ASSERT_FALSE(runs.empty());
    auto const body = zorv_ui::theme::Theme::built_in_light().text_scale[2];
    // The glyphs are set at twice the theme's size, so text is laid out at the zoom too.
    EXPECT_FLOAT_EQ(runs.back()->font_size, 2 * body);
}

TEST(AppViewMediaControls, TheBarGoesByDensityAndShowsWhatCannotPlay) {
    auto theme = zorv_ui::theme::Theme::built_in_light();
    using zorv_core::theme::Density;
    for (auto [density, height] : {std::pair{Density::Compact, 29.0f}, {Density::Regular, 34.0f}, {Density::Roomy, 39.0f}}) {
        theme.density = density;
        EXPECT_EQ(zorv_ui::app_view::media_bar_height(theme), height);
    }
    // Without a media service nothing plays: the bar says so and has no length.
    Scene s({480, 360});
    tree::Batch batch;
    add(batch, 1, Kind::Audio, R"({"src": "a.mp3"})");
    s.apply(std::move(batch));
    s.draw();
    auto const bar = s.window->bounds("media-bar#1");
    ASSERT_TRUE(bar);
    // This is the height expected for regular density in the loop above.
    EXPECT_EQ(bar->size.height, 34);
    EXPECT_FALSE(s.window->bounds("media-track#1"));
}

// Only the left button draws; the side buttons are reported as "left" all the same.
TEST(AppViewCanvasElement, EveryButtonIsReportedAndOnlyTheLeftOneDraws) {
    Scene s({480, 360});
    tree::Batch batch;
    add(batch, 1, Kind::Canvas, R"({"height": 200, "ink": {"color": "#C8371E"},
        "onStroke": true, "onPointerDown": true, "onPointerUp": true})");
    s.apply(std::move(batch));
    s.draw();
    auto const c = bounds_of(s, 1);
    gui::Point const p{c.left() + 10, c.top() + 10};
    struct Case {
        gui::MouseButton button;
        char const* reported;
    };
    // The canvas handles press and release but not moves, so the drag of 40 pixels adds no event
    // of its own. A stroke would show up between the two expected names.
    for (auto const& [button, reported] : {Case{gui::MouseButton::Right, "right"}, Case{gui::MouseButton::Middle, "middle"},
                                           Case{gui::MouseButton::Back, "left"}, Case{gui::MouseButton::Forward, "left"}}) {
        SCOPED_TRACE(reported);
        s.window->press(p, button);
        s.window->move_to({p.x + 40, p.y}, button);
        s.window->release({p.x + 40, p.y}, button);
        s.draw();
        auto const events = s.take_events();
        ASSERT_EQ(names(events), (std::vector{EventName::PointerDown, EventName::PointerUp}));
        for (auto const& e : events)
            EXPECT_EQ(*e.value.object()->find("button"), json::Value(reported));
        // Nothing was drawn, so no stroke waits for an answer either.
        EXPECT_EQ(s.read().pending_strokes(1), 0u);
    }
}
