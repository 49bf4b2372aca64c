/*
 * Checks how a canvas is zoomed, panned and fitted, and how pointers glide, by calling the
 * functions with made-up times instead of a real window and clock. A request waits in the
 * Navigation, put there by ask or set as pending, until the next view or zoomed call turns it into
 * a mapping; report then gives a changed view once. Because the Navigation keeps its state between
 * calls, the order of frames, requests and reports is part of what is tested. The cursor test
 * follows the same pattern, with Glides as the kept state.
 */
#include "ui/graphics/canvas_shapes.h"
#include "ui/graphics/cursors.h"
#include "ui/graphics/navigator.h"

#include "core/json.h"
#include "core/json/read.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zorv_ui::graphics;
using namespace zorv_ui::graphics::navigate;
namespace json = zorv_core::json;

namespace {

// An Instant counts nanoseconds here: at_ms(16) holds 16,000,000. The cast drops any fraction of a
// nanosecond.
gui::Instant at_ms(double ms) { return gui::Instant{static_cast<std::int64_t>(ms * 1e6)}; }

// The result is dereferenced unchecked, so the text has to be valid JSON.
json::Value parsed(std::string_view text) { return *json::parse(text); }

json::Value const fit_prop("fit");

// Stands in for an element on screen. Tests change bounds, box, content or reduce between frames,
// and the next frame call passes the current values on, as a resize or new shapes would.
struct Canvas {
    Navigation n;
    gui::Bounds bounds{{0, 0}, {300, 200}};
    std::optional<geometry::ViewBox> box = geometry::ViewBox{0, 0, 100, 100};
    std::optional<PlaneRect> content;
    bool reduce = false;

    Shown frame(double ms) { return view(n, bounds, box, [this] { return content; }, at_ms(ms), reduce); }
    // Inverts the mapping to find which plane point lies at the middle of the bounds, and the zoom
    // relative to the base scale. With the defaults, (150 - 50) / 2 gives x = 50 and 2 / 2 gives
    // zoom 1. It reads n.shown, so a frame must have run first.
    Chosen shown_view() const {
        auto const& m = *n.shown;
        return {{(m.bounds.origin.x + m.bounds.size.width / 2 - m.offset.x) / m.scale,
                 (m.bounds.origin.y + m.bounds.size.height / 2 - m.offset.y) / m.scale},
                m.scale / m.base_scale};
    }
};

}

// The 100 x 100 box fits 300 x 200 at min(3, 2) = 2, which leaves (300 - 200) / 2 = 50 px on the
// left. In plane units the view therefore starts at -50 / 2 = -25 and is 300 / 2 = 150 wide.
TEST(Navigator, TheStartViewFitsTheViewBoxAndReportsOnce) {
    Canvas c;
    auto shown = c.frame(0);
    EXPECT_FLOAT_EQ(shown.mapping.scale, 2);
    EXPECT_EQ(shown.mapping.offset, (gui::Point{50, 0}));
    EXPECT_EQ(json::compact(*report(c.n)), R"({"x":-25.0,"y":0.0,"width":150.0,"height":100.0,"zoom":1.0})");
    c.frame(16);
    EXPECT_FALSE(report(c.n));  // unchanged
}

// A step multiplies the zoom by 1.25 and keeps the centre. The glide starts at the frame that
// takes the request, at 1000 ms, not when pending is set; it is under way at 1120 and over by
// 1240.
TEST(Navigator, KeyboardStepsGlideUnlessMotionIsReduced) {
    Canvas c;
    c.frame(0);
    c.n.pending = ZoomStep::In;
    EXPECT_TRUE(c.frame(1000).gliding);
    EXPECT_TRUE(c.frame(1120).gliding);
    auto const mid = c.shown_view();
    EXPECT_GT(mid.zoom, 1);
    EXPECT_LT(mid.zoom, 1.25f);
    EXPECT_FALSE(c.frame(1240).gliding);
    EXPECT_FLOAT_EQ(c.shown_view().zoom, 1.25f);
    EXPECT_FLOAT_EQ(c.shown_view().centre.x, 50);
    EXPECT_FLOAT_EQ(c.shown_view().centre.y, 50);

    Canvas r;
    r.reduce = true;
    r.frame(0);
    r.n.pending = ZoomStep::In;
    EXPECT_FALSE(r.frame(5).gliding);
    EXPECT_FLOAT_EQ(r.shown_view().zoom, 1.25f);
    // Actual size glides back to the start view of the bounds of the moment.
    c.n.pending = ZoomStep::ActualSize;
    c.frame(2000);
    // Resized in mid-glide: the end has to follow the new width, so the offset becomes (400 - 200)
    // / 2 = 100 rather than the 50 that was right when the glide began. An empty chosen means the
    // view follows the bounds again.
    c.bounds.size = {400, 200};
    c.frame(2300);
    EXPECT_FALSE(c.n.chosen);
    EXPECT_FLOAT_EQ(c.n.shown->offset.x, 100);
}

// With no view box the base scale is 1. The margin is 24 px on each side, so the height decides:
// (600 - 48) / 100 = 5.52, while the width would allow 9.52.
TEST(Navigator, FitShowsTheShapesWithAMarginWithinTheZoomLimits) {
    Canvas c;
    c.bounds.size = {1000, 600};
    c.box.reset();
    c.reduce = true;
    c.content = PlaneRect{0, 0, 100, 100};
    c.frame(0);
    ask(c.n, &fit_prop, false);
    c.frame(10);
    EXPECT_NEAR(c.shown_view().zoom, 5.52f, 1e-5);
    EXPECT_NEAR(c.shown_view().centre.x, 50, 1e-3);
    // Giving "fit" again asks nothing.
    c.n.chosen.reset();
    ask(c.n, &fit_prop, false);
    EXPECT_FALSE(c.n.pending);
    // Tiny shapes stop at zoom 10; no shapes go back to the start view.
    c.content = PlaneRect{0, 0, 1, 1};
    c.n.pending = FitRequest{};
    c.frame(20);
    EXPECT_FLOAT_EQ(c.shown_view().zoom, 10);
    c.content.reset();
    c.n.pending = FitRequest{};
    c.frame(30);
    EXPECT_FALSE(c.n.chosen);
}

// Shapes near both ends of the float range: "fit" still shows a finite view, centred
// between them.
TEST(Navigator, FitKeepsAFiniteViewAtTheEndsOfTheFloatRange) {
    // The shapes span more than a float can hold: from -3e38 to 3e38 is 6e38, beyond the largest
    // float of about 3.4e38. A width or a sum of the two ends worked out in float would become
    // infinite and spoil the offset.
    struct Case {
        char const* shapes;
        float centre_x;
    } const cases[] = {
        {R"([{"type":"rect","x":-3e38,"y":0,"width":10,"height":10},{"type":"rect","x":3e38,"y":0,"width":10,"height":10}])", 0},
        {R"([{"type":"line","points":[[-3.4e38,0],[3.4e38,0]]}])", 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.shapes);
        auto const given = parsed(c.shapes);
        std::vector<shapes::Shape> list;
        for (auto const& v : *given.array())
            if (auto s = shapes::Shape::read(v))
                list.push_back(*s);
        // Shapes that cannot be read are left out above, so an empty list would make the case pass
        // without testing the range.
        ASSERT_FALSE(list.empty());
        Canvas canvas;
        canvas.bounds.size = {1000, 600};
        canvas.box.reset();
        canvas.reduce = true;
        canvas.content = reach_of(list);
        canvas.frame(0);
        canvas.n.pending = FitRequest{};
        auto const shown = canvas.frame(10);
        EXPECT_TRUE(std::isfinite(shown.mapping.offset.x) && std::isfinite(shown.mapping.offset.y));
        // No scale could hold such a span, so the fit stops at the lower zoom limit of 0.1.
        EXPECT_FLOAT_EQ(shown.mapping.scale, 0.1f);
        // Neighbouring floats near 3e38 are about 2e31 apart, so the tolerance allows some
        // rounding steps yet is tiny beside the span.
        EXPECT_NEAR(canvas.shown_view().centre.x, c.centre_x, 1e33f);
    }
}

// An app may hand back the view it was just told. Taking that for a new request would move the
// canvas against the user, so ask compares it with earlier reports; a view of zero width cannot be
// shown and is dropped as well.
TEST(Navigator, TheAppsEchoIsRecognisedAndUnreadableViewsAskNothing) {
    Canvas c;
    c.reduce = true;
    c.frame(0);
    auto const first = *report(c.n);
    ask(c.n, &first, false);
    EXPECT_FALSE(c.n.pending);  // the echo
    auto const bad = parsed(R"({"x": 0, "y": 0, "width": 0, "height": 10})");
    ask(c.n, &bad, false);
    EXPECT_FALSE(c.n.pending);
    ask(c.n, &bad, false);
    EXPECT_FALSE(c.n.pending);
    auto const made_up = parsed(R"({"x": 0, "y": 0, "width": 50, "height": 50})");
    ask(c.n, &made_up, false);
    EXPECT_TRUE(c.n.pending);
    c.frame(10);
    EXPECT_FLOAT_EQ(c.shown_view().zoom, 2);  // 200 / 50 / base scale 2

    // After 64 more reports the first is forgotten, and its echo asks again.
    Canvas h;
    h.box.reset();
    h.reduce = true;
    h.frame(0);
    auto const oldest = *report(h.n);
    for (int i = 1; i <= 64; ++i) {
        // Moving by a pixel makes each view differ from the one before. An unchanged view is not
        // reported, and a missing report would leave the oldest one still remembered, hence the
        // ASSERT below.
        pan(h.n, {1, 0});
        h.frame(i);
        ASSERT_TRUE(report(h.n));
    }
    ask(h.n, &oldest, false);
    EXPECT_TRUE(h.n.pending);
}

// The plane point under the pointer must stay there while the scale changes. The wheel zooms by
// exp(delta / 100), so -100 gives e^-1, and two turns of 100 before one frame add up: e^-1 x e^2 =
// e.
TEST(Navigator, WheelAndPinchZoomAboutThePointer) {
    Canvas c;
    c.box.reset();
    c.frame(0);
    gui::Point const q{60, 40};
    auto const under = c.n.shown->to_plane(q);
    wheel_zoom(c.n, q, -100);
    c.frame(1);
    EXPECT_NEAR(c.shown_view().zoom, std::exp(-1.0f), 1e-5);
    auto const still_under = c.n.shown->to_plane(q);
    EXPECT_NEAR(still_under.x, under.x, 1e-3);
    EXPECT_NEAR(still_under.y, under.y, 1e-3);
    wheel_zoom(c.n, q, 100);
    wheel_zoom(c.n, q, 100);
    c.frame(2);
    EXPECT_NEAR(c.shown_view().zoom, std::exp(1.0f), 1e-4);
    for (int i = 0; i < 10; ++i)
        zoom_about(c.n, q, 0.1f);
    // Ten factors of 0.1 would go far below the limit, but the zoom stops at 0.1. No frame runs in
    // between: zoom_about changes the shown mapping at once.
    EXPECT_FLOAT_EQ(c.shown_view().zoom, 0.1f);
    zoom_about(c.n, q, -1);  // not a factor
    zoom_about(c.n, q, std::nanf(""));
    EXPECT_FLOAT_EQ(c.shown_view().zoom, 0.1f);
}

// Fitting a view box into no space gives a base scale of 0, against which no zoom can be measured.
// Wheel, pinch and keyboard step must all be dropped, not kept for later, or the first real layout
// would not be the start view.
TEST(Navigator, AnElementOfNoSizeWithAViewBoxIgnoresZoomsUntilItHasOne) {
    for (bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        Canvas c;
        c.reduce = reduce;
        c.bounds.size = {0, 0};
        c.frame(0);
        wheel_zoom(c.n, {0, 0}, -100);
        zoom_about(c.n, {5, 5}, 2);  // a pinch
        c.n.pending = ZoomStep::In;
        c.frame(16);
        EXPECT_FALSE(c.n.chosen);
        EXPECT_FALSE(c.n.glide);
        // Once laid out it shows the start view.
        c.bounds.size = {300, 200};
        auto const shown = c.frame(32);
        EXPECT_FLOAT_EQ(shown.mapping.scale, 2);
        EXPECT_EQ(shown.mapping.offset, (gui::Point{50, 0}));
    }
}

// Before the area is known, the mapping is scale 1 without offset and nothing is reported.
TEST(Navigator, AZoomIsPlacedOnceItsAreaIsKnown) {
    Navigation n;
    auto const first = zoomed(n, at_ms(0), true);
    EXPECT_EQ(first.scale, 1);
    EXPECT_EQ(first.content_offset, (gui::Point{}));
    EXPECT_FALSE(report(n));
    n.area = gui::Bounds{{10, 20}, {448, 348}};
    n.content_bounds = PlaneRect{0, 0, 400, 300};
    zoomed(n, at_ms(1), true);
    EXPECT_EQ(json::compact(*report(n)), R"({"x":0.0,"y":0.0,"width":448.0,"height":348.0,"zoom":1.0})");
    ask(n, &fit_prop, false);
    auto const fit = zoomed(n, at_ms(2), true);
    // The margins leave (448 - 48) / 400 = 1. The offset is (448 - 400) / 2 = 24, counted from the
    // area's own corner: its origin of (10, 20) is not added.
    EXPECT_FLOAT_EQ(fit.scale, 1);
    EXPECT_FLOAT_EQ(fit.content_offset.x, 24);  // centred on (200, 150)
    EXPECT_FLOAT_EQ(fit.content_offset.y, 24);
}

TEST(Cursors, GlidesFromWhereTheyAreShown) {
    cursors::Glides glides;
    // The id "m" stays the same, so calls with different x describe one member who moves.
    auto const one = [](float x) { return std::vector<cursors::Cursor>{{"m", "Ann", "teal", x, 0}}; };
    auto placed = cursors::placed(glides, one(0), at_ms(0), true);
    EXPECT_EQ(placed.shown[0].second.x, 0);  // the first pointer shows at its place
    EXPECT_FALSE(placed.moving);
    placed = cursors::placed(glides, one(100), at_ms(1000), true);
    EXPECT_EQ(placed.shown[0].second.x, 0);
    EXPECT_TRUE(placed.moving);
    // Halfway through a 200 ms glide that slows towards its end: 1 - 0.5^3 = 0.875 of the way from
    // 0 to 100.
    EXPECT_FLOAT_EQ(cursors::placed(glides, one(100), at_ms(1100), true).shown[0].second.x, 87.5f);
    // A new place 100 ms in glides on from 87.5.
    placed = cursors::placed(glides, one(200), at_ms(1100), true);
    EXPECT_FLOAT_EQ(placed.shown[0].second.x, 87.5f);
    placed = cursors::placed(glides, one(200), at_ms(1300), true);
    EXPECT_EQ(placed.shown[0].second.x, 200);
    EXPECT_FALSE(placed.moving);
    // Without glides pointers jump; a member who left and came back shows at once.
    placed = cursors::placed(glides, one(300), at_ms(1400), false);
    EXPECT_EQ(placed.shown[0].second.x, 300);
    EXPECT_FALSE(placed.moving);
    // An empty list drops the member's kept place, so there is nothing to glide from when they
    // return.
    cursors::placed(glides, {}, at_ms(1500), true);
    EXPECT_TRUE(glides.empty());
    EXPECT_EQ(cursors::placed(glides, one(5), at_ms(1600), true).shown[0].second.x, 5);
}
