/*
 * Checks the step from JSON to canvas shapes and from pointer moves to a finished stroke. The
 * first tests parse small records and look at which are refused, which values are replaced by
 * defaults, and how colours and touch areas come out. The later ones start a live stroke, feed it
 * points and finish it, then compare the record for the app with the stroke handed on for drawing.
 * The eraser joins the two halves, since it tests its path against the touch areas of the shapes
 * read.
 */
#include "ui/graphics/canvas_shapes.h"
#include "ui/graphics/live_ink.h"

#include "core/json.h"
#include "core/json/read.h"

#include <gtest/gtest.h>

using namespace zorv_ui::graphics;
namespace json = zorv_core::json;
using shapes::CanvasColor;
using shapes::Shape;

namespace {

// Gives nothing both for text that is not JSON and for a record that is no shape. The expectation
// keeps the two apart, so a typing slip in a test's JSON fails instead of passing as an unreadable
// shape.
std::optional<Shape> read(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? Shape::read(*v) : std::nullopt;
}

// Returns its own copy of the shapes. Text that does not parse is passed on as null, which reads
// as an empty list.
std::vector<Shape> list(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text;
    return *shapes::read_all(v ? &*v : nullptr);
}

}

// A stroke may be a single point but a line needs two, and one malformed point refuses the whole
// shape. 1e39 is refused because it lies beyond the largest float, about 3.4e38. Numbers written
// as strings are refused for coordinates, while a number is accepted as text. A path has to begin
// with a move, and type names are matched with their case.
TEST(CanvasShapes, ReadableAndUnreadable) {
    struct Case {
        char const* json;
        bool readable;
    } const cases[] = {
        {R"({"type": "stroke", "points": [[1, 2]]})", true},
        {R"({"type": "line", "points": [[1, 2]]})", false},
        {R"({"type": "line", "points": [[1, 2], [3, 4]]})", true},
        {R"({"type": "stroke", "points": [[1, 2], [3]]})", false},
        {R"({"type": "stroke", "points": [[1, 2], [3, "4"]]})", false},
        {R"({"type": "stroke", "points": [[1, 2], [3, 4, 5]]})", false},
        {R"({"type": "stroke", "points": [[1, 1e39]]})", false},
        {R"({"type": "rect", "x": 0, "y": 0, "width": -5, "height": 10})", true},
        {R"({"type": "rect", "x": 0, "y": "0", "width": 5, "height": 10})", false},
        {R"({"type": "ellipse", "cx": 0, "cy": 0, "rx": 4})", true},
        {R"({"type": "path", "d": "M0 0 L10 10"})", true},
        {R"({"type": "path", "d": "L10 10"})", false},
        {R"({"type": "text", "x": 0, "y": 0, "text": 42})", true},
        {R"({"type": "text", "x": 0, "y": 0, "text": true})", false},
        {R"({"type": "image", "x": 0, "y": 0, "width": 4, "height": 4, "src": null})", false},
        {R"({"type": "image", "x": 0, "y": 0, "width": 4, "height": 4, "src": "a.png"})", true},
        {R"({"type": "Rect", "x": 0, "y": 0, "width": 4, "height": 4})", false},
        {R"({"x": 0})", false},
        {R"(7)", false},
    };
    // The JSON is printed with a failure, since the loop gives no other hint of which row it was.
    for (auto const& c : cases)
        EXPECT_EQ(read(c.json).has_value(), c.readable) << c.json;
}

TEST(CanvasShapes, DefaultsAndFallbacks) {
    auto rect = read(R"({"type": "rect", "x": 1, "y": 2, "width": -5, "height": 10, "opacity": 7, "id": true})");
    ASSERT_TRUE(rect);
    auto const& r = std::get<shapes::Rect>(rect->form);
    // A negative width does not refuse the shape; it is raised to 0.
    EXPECT_EQ(r.width, 0);
    // With neither fill nor stroke given, the rectangle is filled with ink. Naming a stroke alone
    // leaves it unfilled, as the reach test relies on.
    EXPECT_EQ(r.outline.fill, CanvasColor::ink());
    EXPECT_FALSE(r.outline.stroke);
    // Opacity is held between 0 and 1, so 7 becomes 1 and -1 becomes 0. A value that is not a
    // number, such as "0.5" in quotes, counts as not given and leaves the shape opaque.
    EXPECT_EQ(rect->opacity, 1);
    // true is no id, and the shape is still read, without one.
    EXPECT_FALSE(rect->id);
    EXPECT_EQ(read(R"({"type": "stroke", "points": [[0, 0]], "opacity": -1, "id": 0})")->opacity, 0);
    EXPECT_EQ(read(R"({"type": "stroke", "points": [[0, 0]], "opacity": "0.5", "id": 0})")->opacity, 1);
    // An id of 0 is a real id and must not be taken for a missing one.
    EXPECT_EQ(read(R"({"type": "stroke", "points": [[0, 0]], "id": 0})")->id, json::Value(0));

    auto circle = read(R"({"type": "ellipse", "cx": 0, "cy": 0, "rx": 4})");
    // A missing ry takes the value of rx, which makes a circle.
    EXPECT_EQ(std::get<shapes::Ellipse>(circle->form).ry, 4);
    auto text = read(R"({"type": "text", "x": 0, "y": 0, "text": 42, "size": 0})");
    EXPECT_EQ(std::get<shapes::Text>(text->form).text, "42");
    // Size 0 is replaced by the default of 16.
    EXPECT_EQ(std::get<shapes::Text>(text->form).size, 16);
    auto stroke = read(R"({"type": "stroke", "points": [[0, 0]], "color": " #C8371E"})");
    // The leading space makes the colour unreadable. The stroke falls back to ink and is not
    // refused.
    EXPECT_EQ(std::get<shapes::Stroke>(stroke->form).color, CanvasColor::ink());

    auto dash = [](std::string_view text) { auto v = json::parse(text); return shapes::dash(&*v); };
    // The gap may be 0 but the dash itself may not, and a lone number is no pattern.
    EXPECT_EQ(dash("[4, 0]"), (shapes::Dash{4, 0}));
    EXPECT_FALSE(dash("[0, 4]"));
    EXPECT_FALSE(dash("[4]"));
}

TEST(CanvasShapes, Colours) {
    EXPECT_TRUE(CanvasColor::read("#C8371E"));
    EXPECT_EQ(CanvasColor::read("#c8371e"), CanvasColor::read("#C8371E"));
    // The last two digits are alpha: 80 in hexadecimal is 128, out of 255.
    EXPECT_EQ(CanvasColor::read("#C8371E80")->rgba[3], 128.0f / 255);
    EXPECT_TRUE(CanvasColor::read("#C8371E  "));
    EXPECT_TRUE(CanvasColor::read("#C8371E\u00A0\u3000"));  // trailing white space of any kind
    // Each of these breaks one rule, such as three digits only, no hash sign, a space in front, a
    // capital in a name, or G as a digit.
    for (auto bad : {"#abc", "C8371E", " #C8371E", "", "Blue", "#C8371G"})
        EXPECT_FALSE(CanvasColor::read(bad)) << bad;

    auto const& t = zorv_ui::theme::Theme::built_in_light();
    gui::Hsla const app = gui::rgb(0x336699);
    // Dereferences what read returns, so it takes only names that are readable colours.
    auto resolve = [&](char const* name) { return CanvasColor::resolve(*CanvasColor::read(name), t, app); };
    EXPECT_EQ(resolve("blue"), t.blue);  // the tone, not the app colour
    EXPECT_EQ(resolve("app"), app);
    // The soft form is the app colour at 12 % opacity, not a tone of the theme.
    EXPECT_EQ(resolve("app-soft"), app.with_alpha(0.12f));
    EXPECT_EQ(resolve("accent"), t.accent);
    EXPECT_EQ(resolve("line"), t.line);
    EXPECT_EQ(resolve("teal"), zorv_ui::theme::Theme::app_tile(t, "teal").first);
    EXPECT_EQ(resolve("#C8371E"), gui::rgb(0xC8371E));
}

TEST(CanvasShapes, Reach) {
    using geometry::Reach;
    auto filled = read(R"({"type": "rect", "x": 0, "y": 0, "width": 100, "height": 100})");
    EXPECT_TRUE(Reach::touches(filled->reach, {50, 50}, 0));
    auto outlined = read(R"({"type": "rect", "x": 0, "y": 0, "width": 100, "height": 100, "stroke": "ink", "strokeWidth": 4})");
    // With a stroke and no fill the middle is empty, and only the band along the edge can be
    // touched.
    EXPECT_FALSE(Reach::touches(outlined->reach, {50, 50}, 0));
    // A border 4 wide reaches 2 units to each side of the edge at x = 0, and the limit itself
    // counts.
    EXPECT_TRUE(Reach::touches(outlined->reach, {2, 50}, 0));
    EXPECT_TRUE(Reach::touches(outlined->reach, {5, 50}, 3));  // exactly half width plus tolerance
    EXPECT_FALSE(Reach::touches(outlined->reach, {5.1f, 50}, 3));
    // A hole wound the other way is not inside.
    auto ring = read(R"({"type": "path", "d": "M0 0 H100 V100 H0 Z M25 25 V75 H75 V25 Z"})");
    // (10, 10) is inside the outer square alone. At (50, 50) the outer square and the hole, drawn
    // in opposite directions, cancel out.
    EXPECT_TRUE(Reach::touches(ring->reach, {10, 10}, 0));
    EXPECT_FALSE(Reach::touches(ring->reach, {50, 50}, 0));
    // A text of two lines ending in a line break has three.
    auto text = read(R"({"type": "text", "x": 0, "y": 0, "text": "ab\ncd\n", "size": 10})");
    // Three lines of 13 units each, 1.3 times the size of 10, give 39. The trailing line break is
    // what adds the third line.
    EXPECT_FLOAT_EQ(text->reach.areas[0][2].y, 39);
    // The width is estimated from the longest line: two characters at 0.55 × 10 give 11.
    EXPECT_FLOAT_EQ(text->reach.areas[0][2].x, 11);
}

TEST(CanvasShapes, IdsTouchedAlongAPathTopmostFirst) {
    auto const shapes = list(R"([
        {"type": "rect", "id": "bottom", "x": 0, "y": 0, "width": 10, "height": 10},
        {"type": "rect", "x": 0, "y": 0, "width": 10, "height": 10},
        {"type": "rect", "id": 2, "x": 20, "y": 0, "width": 10, "height": 10},
        {"type": "rect", "id": "bottom", "x": 40, "y": 0, "width": 10, "height": 10}])");
    ASSERT_EQ(shapes.size(), 4u);
    geometry::CanvasPoint const path[] = {{5, 5}, {45, 5}};
    // The path crosses all four rectangles. Later shapes lie on top, so the last one comes first;
    // the one without an id is left out, and the second "bottom" is not repeated.
    EXPECT_EQ(shapes::touched_along(shapes, path, 0), (std::vector<json::Value>{"bottom", 2}));
    // Listing the ids does keep repeats, unlike the touch test above.
    EXPECT_EQ(shapes::ids_topmost_first(shapes), (std::vector<json::Value>{"bottom", 2, "bottom"}));
    EXPECT_TRUE(shapes::read_all(nullptr)->empty());
}

TEST(LiveInk, MovesBelowOnePixelAreIgnored) {
    std::vector<Shape> none;
    auto live = live::LiveInk::start({}, none, {0, 0});
    // The distance is measured in screen pixels: 0.4 units at zoom 2 is 0.8 px, below the limit.
    EXPECT_FALSE(live::LiveInk::reach(live, none, 2, {0.4f, 0}));
    EXPECT_TRUE(live::LiveInk::reach(live, none, 2, {0.5f, 0}));  // half a unit at zoom 2
    // Measured from the last point kept, not from the start: 1.4 - 0.5 = 0.9 px. From the start it
    // would have counted.
    EXPECT_FALSE(live::LiveInk::reach(live, none, 1, {1.4f, 0}));
    EXPECT_EQ(live.points.size(), 2u);
}

TEST(LiveInk, FinishGivesTheStrokeRecordText) {
    std::vector<Shape> none;
    auto live = live::LiveInk::start({"#C8371E", 2.5f, false}, none, {2.5551f, 2.5549f});
    auto done = live::LiveInk::finish(std::move(live), none, 1);
    // Coordinates are rounded to two decimals, 2.5551 to 2.56 and 2.5549 to 2.55. The erase fields
    // are written even for a pen stroke, and the comparison is of text, so the order of the keys
    // matters too.
    EXPECT_EQ(json::compact(done.record), R"({"points":[[2.56,2.55]],"color":"#C8371E","width":2.5,"erase":false,"erased":[]})");
    EXPECT_EQ(done.handed.color, *CanvasColor::read("#C8371E"));
    // A colour text that is no colour is handed on unchanged and drawn in ink.
    auto odd = live::LiveInk::finish(live::LiveInk::start({"red", 3, false}, none, {0, 0}), none, 1);
    EXPECT_EQ(*odd.record.object()->find("color"), json::Value("red"));
    EXPECT_EQ(odd.handed.color, CanvasColor::ink());
}

TEST(LiveInk, TheEraserReportsTopFirstWithinItsHalfWidth) {
    auto const shapes = list(R"([
        {"type": "line", "id": "low", "points": [[0, 0], [100, 0]], "strokeWidth": 2},
        {"type": "rect", "id": "high", "x": 50, "y": 20, "width": 10, "height": 10}])");
    // Width 20 means that the eraser reaches 10 units around its path.
    live::Ink const eraser{"ink", 20, true};
    // Pressed 11 units from the line of width 2 it touches (10 + 1); 12 units away not.
    EXPECT_EQ(live::LiveInk::start(eraser, shapes, {50, 11}).erased, (std::vector<json::Value>{"low"}));
    EXPECT_TRUE(live::LiveInk::start(eraser, shapes, {50, 12}).erased.empty());
    // Crossing bottom then top reports the top first.
    auto live = live::LiveInk::start(eraser, shapes, {10, 0});
    // The move starts on the line and ends inside the rectangle, so "low" is touched first and
    // "high" second.
    live::LiveInk::reach(live, shapes, 1, {55, 25});
    auto done = live::LiveInk::finish(std::move(live), shapes, 1);
    EXPECT_EQ(*done.record.object()->find("erased"), json::Value(json::Array{"high", "low"}));
    // An eraser stroke leaves nothing to draw; its effect is in the record alone.
    EXPECT_TRUE(done.handed.points.empty());
    // Touching nothing: an empty list, erase true.
    auto nothing = live::LiveInk::finish(live::LiveInk::start(eraser, shapes, {500, 500}), shapes, 1);
    EXPECT_EQ(json::compact(*nothing.record.object()->find("erased")), "[]");
    EXPECT_EQ(*nothing.record.object()->find("erase"), json::Value(true));
}
