/*
 * Checks paths at three stages: the cubics PathBuilder emits, the pixels headless::rasterize makes
 * of a hand-built DisplayList, and the rounding of edges to device pixels. The first stage
 * evaluates the curves itself, so it needs no raster.
 */
#include "gui/headless/raster.h"
#include "gui/path.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gui;

namespace {
// A cubic verb holds two control points and its end; its start is the previous verb's end, so the
// caller passes that as p0.
Point cubic_at(Point p0, PathVerb const& c, float t) {
    float u = 1 - t;
    auto mix = [&](float a, float b, float cc, float d) { return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * cc + t * t * t * d; };
    return {mix(p0.x, c.points[0].x, c.points[1].x, c.points[2].x), mix(p0.y, c.points[0].y, c.points[1].y, c.points[2].y)};
}
}

TEST(Path, ArcsAreQuarterCubicsOnTheCircle) {
    PathBuilder path;
    path.arc({50, 50}, 40, 0, 2 * M_PI).close();
    auto const& verbs = path.verbs();
    ASSERT_EQ(verbs.size(), 6u);  // move, four quarters, close
    Point at = verbs[0].points[0];
    EXPECT_NEAR(at.x, 90, 1e-4);
    for (std::size_t i = 1; i <= 4; ++i) {
        ASSERT_EQ(verbs[i].kind, PathVerb::Kind::Cubic);
        for (float t : {0.25f, 0.5f, 0.75f}) {
            auto p = cubic_at(at, verbs[i], t);
            EXPECT_NEAR(std::hypot(p.x - 50, p.y - 50), 40, 0.02);
        }
        // The next quarter starts here; without this step its samples would be taken on a curve
        // with the wrong start.
        at = verbs[i].points[2];
    }
    EXPECT_NEAR(at.x, 90, 1e-3);
    EXPECT_NEAR(at.y, 50, 1e-3);
    path.translate({10, 0});
    EXPECT_NEAR(path.verbs()[0].points[0].x, 100, 1e-4);
}

TEST(Path, FillsAndDashedStrokesReplayOntoCairo) {
    DisplayList list;
    list.items.push_back(PathBuilder().arc({50, 50}, 40, 0, 2 * M_PI).close().fill(rgb(0xff0000)));
    // The 10 on, 10 off pattern starts at x 0, so 0..10 is painted and 10..20 is not.
    list.items.push_back(PathBuilder().move_to({0, 95}).line_to({100, 95}).stroke(rgb(0x0000ff), {2, LineCap::Butt, LineJoin::Miter, {10, 10}}));
    auto r = headless::rasterize(list, {100, 100});
    EXPECT_EQ(r.pixel(50, 50), 0xffff0000u);  // inside the circle
    EXPECT_EQ(r.pixel(5, 5), 0xffffffffu);    // outside it
    EXPECT_EQ(r.pixel(5, 95), 0xff0000ffu);   // a dash
    EXPECT_EQ(r.pixel(15, 95), 0xffffffffu);  // a gap
}

TEST(PixelSnapping, EdgesGoToTheNearestDevicePixel) {
    struct Case { float v, scale, snapped; } const cases[] = {
        {10.3f, 1, 10}, {10.3f, 2, 10.5f}, {10.74f, 2, 10.5f}, {10.76f, 2, 11}, {-0.4f, 1, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_FLOAT_EQ(snap_to_pixels(c.v, c.scale), c.snapped);
    }
    // Edges are snapped, not sizes: left 0.3 goes to 0 and right 10.7 to 11, giving width 11,
    // while 0.6 and 0.9 both go to 1, giving height 0.
    auto b = snap_to_pixels(Bounds{{0.3f, 0.6f}, {10.4f, 0.3f}}, 1);
    EXPECT_EQ(b, (Bounds{{0, 1}, {11, 0}}));
}
