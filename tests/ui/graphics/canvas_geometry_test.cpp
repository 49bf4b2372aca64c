/*
 * Checks the geometry behind a canvas: points and view boxes read from JSON, SVG path data parsed
 * into segments and flattened into polylines, smooth curves through points, and hit tests against
 * lines and areas. Path text goes through parse() to absolute segments, and flatten() turns those
 * into points. Small cases are worked out by hand, and the last test compares a file of generated
 * paths with the readings of another SVG library. Failed reads are expected to give an empty
 * result.
 */
#include "ui/graphics/canvas_geometry.h"

#include "core/json.h"
#include "core/json/read.h"

#include "fixtures/folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace zorv_ui::graphics;
using geometry::CanvasPoint;
using geometry::Polyline;
using geometry::Reach;

namespace {

// The result of parse() is dereferenced without a check, so the text passed in must be valid JSON.
zorv_core::json::Value json_of(char const* text) { return *zorv_core::json::parse(text); }

// Collects numbers until the first failed read and ignores what is left, so "1e+2x" gives just
// 100.
std::vector<float> numbers_of(std::string_view text) {
    path_data::Reader r{text};
    std::vector<float> out;
    while (auto n = r.number())
        out.push_back(*n);
    return out;
}

// Lists the corners in one direction without repeating the first. ReachTouches depends on that
// direction, as it reverses a square to make a hole.
Polyline square(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

}

TEST(CanvasGeometry, JsonPointsAndViewBoxesTakeOnlyFloatSizedNumbers) {
    EXPECT_EQ(CanvasPoint::read(json_of("[1, 2.5]")), (CanvasPoint{1, 2.5f}));
    EXPECT_EQ(CanvasPoint::read(json_of("[-3, 18446744073709551615]"))->x, -3);  // a huge unsigned still fits
    for (char const* bad : {"[1, 2, 3]", "[1, \"2\"]", "[1, 1e39]", "[1]", "{\"x\": 1}", "7"})
        EXPECT_FALSE(CanvasPoint::read(json_of(bad))) << bad;
    EXPECT_EQ(geometry::ViewBox::read(json_of("[0, 0, 100, 50]")), (geometry::ViewBox{0, 0, 100, 50}));
    // Width and height must both be above 0, and a boolean does not pass for a number.
    for (char const* bad : {"[0, 0, 0, 50]", "[0, 0, 10, -1]", "[0, 0, 10]", "[0, 0, 10, true]"})
        EXPECT_FALSE(geometry::ViewBox::read(json_of(bad))) << bad;
    // The largest float is about 3.4e38, so 3.5e38 is refused although it fits a double, while
    // 3e38 is kept.
    EXPECT_FALSE(geometry::finite(json_of("3.5e38")));
    EXPECT_EQ(geometry::finite(json_of("3e38")), 3e38f);
}

TEST(CanvasGeometry, PathNumbers) {
    struct Case {
        char const* text;
        std::vector<float> numbers;
    };
    Case const cases[] = {
        {"1.5.5", {1.5f, 0.5f}},
        {"10-5", {10, -5}},
        {" ,\t\n+3,.25", {3, 0.25f}},
        {"2e3 2E-1 4e", {2000, 0.2f, 4}},  // "e" without a digit ends before it
        {"1e+2x", {100}},
        {"-.5-.5", {-0.5f, -0.5f}},
        {"5.", {5}},
        {"1e39", {}},   // not finite as a float
        {"1e-50", {0}},  // too small is 0, not a failure
        {"-", {}},
        {".", {}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(numbers_of(c.text), c.numbers) << c.text;
    path_data::Reader r{" , x"};
    EXPECT_FALSE(r.number());
    // A failed read still moves past the separators: space, comma and space put the reader at 3,
    // on the x.
    EXPECT_EQ(r.at, 3u);  // after the separators
    path_data::Reader e{"4e"};
    EXPECT_EQ(e.number(), 4);
    // The exponent needs a digit, so the reader stops after the 4 and leaves the e to be read as
    // something else.
    EXPECT_EQ(e.at, 1u);
}

TEST(CanvasGeometry, PathDataParses) {
    using namespace path_data;
    auto const q = parse("M10 10 Q50 0 90 10");
    ASSERT_TRUE(q);
    EXPECT_EQ(*q, (std::vector<Segment>{Move{{10, 10}}, Quadratic{{50, 0}, {90, 10}}}));
    // Further pairs after a move are lines, and after a relative move they are relative too: 20 0
    // from (10, 10) ends at (30, 10).
    EXPECT_EQ(*parse("m10 10 20 0"), (std::vector<Segment>{Move{{10, 10}}, Line{{30, 10}}}));
    // One-axis commands keep the other coordinate. From (5, 5), H1 goes to (1, 5) and V2 then to
    // (1, 2).
    EXPECT_EQ(*parse("M0 0h5v5H1V2z"), (std::vector<Segment>{Move{{0, 0}}, Line{{5, 0}}, Line{{5, 5}}, Line{{1, 5}},
                                                              Line{{1, 2}}, Close{}}));
    // Smooth forms reflect the previous control only after their own kind.
    EXPECT_EQ(*parse("M0 0C0 10 10 10 10 0S20 -10 20 0"),
              (std::vector<Segment>{Move{{0, 0}}, Cubic{{0, 10}, {10, 10}, {10, 0}}, Cubic{{10, -10}, {20, -10}, {20, 0}}}));
    // The segment before is a line and has no control to reflect, so the first control falls on
    // the current point, (5, 5).
    EXPECT_EQ(*parse("M0 0L5 5S9 9 10 10"), (std::vector<Segment>{Move{{0, 0}}, Line{{5, 5}}, Cubic{{5, 5}, {9, 9}, {10, 10}}}));
    // The control (5, 10) reflected about (10, 0) gives (15, -10), and the relative end 10 0 gives
    // (20, 0).
    EXPECT_EQ(*parse("M0 0Q5 10 10 0t10 0"),
              (std::vector<Segment>{Move{{0, 0}}, Quadratic{{5, 10}, {10, 0}}, Quadratic{{15, -10}, {20, 0}}}));
    // Relative controls; after a close the current point is the subpath start.
    EXPECT_EQ(*parse("M1 1l4 0z m2 2 c1 0 1 1 0 1"),
              (std::vector<Segment>{Move{{1, 1}}, Line{{5, 1}}, Close{}, Move{{3, 3}}, Cubic{{4, 3}, {4, 4}, {3, 4}}}));
    // Arc flags written together, radii kept as absolute values.
    auto const packed = parse("M0 0a-5 5 30 1110 0");
    // Each arc flag is a single digit, so 1110 in the packed text reads as flag 1, flag 1 and the
    // x coordinate 10. Both spellings must give the same segments.
    auto const spaced = parse("M0 0 a 5,5 30 1 1 10 0");
    ASSERT_TRUE(packed && spaced);
    EXPECT_EQ(*packed, *spaced);
    EXPECT_EQ(std::get<Arc>((*packed)[1]), (Arc{5, 5, 30, true, true, {10, 0}}));
    for (char const* bad : {"", "  ,", "L10 10", "M0 0 Z 5 5", "M0 0 X 1 1", "M0 0 A5 5 0 2 0 10 10", "M0 0 A5 5 0",
                            "M0 0 L5", "M 1e39 0", "5 5"})
        EXPECT_FALSE(parse(bad)) << '"' << bad << '"';
}

TEST(CanvasGeometry, PathDataFlattens) {
    using namespace path_data;
    auto const closed = flatten(*parse("M0 0L10 0L10 10Z"));
    // Closing adds the start point again, so the polyline itself holds the last side.
    EXPECT_EQ(closed, (std::vector<Polyline>{{{0, 0}, {10, 0}, {10, 10}, {0, 0}}}));
    EXPECT_TRUE(flatten(*parse("M5 5")).empty());
    EXPECT_EQ(flatten(*parse("M0 0A0 5 0 0 1 10 0")), (std::vector<Polyline>{{{0, 0}, {10, 0}}}));  // radius 0: a line
    EXPECT_TRUE(flatten(*parse("M3 3A5 5 0 0 1 3 3")).empty());  // ends where it starts: nothing

    // A half circle of radius 5 from (0, 0) to (10, 0), the sweep flag set.
    auto const half = flatten(*parse("M0 0A5 5 0 0 1 10 0"));
    ASSERT_EQ(half.size(), 1u);
    ASSERT_EQ(half[0].size(), 17u);  // π / (π / 16) steps and the start
    EXPECT_EQ(half[0].back(), (CanvasPoint{10, 0}));
    for (auto const& p : half[0])
        EXPECT_NEAR(std::hypot(p.x - 5, p.y), 5, 1e-4);
    // Point 8 of 17 is the middle of the arc. With the sweep flag set the arc passes through
    // negative y, so it lies at (5, -5).
    EXPECT_NEAR(half[0][8].y, -5, 1e-4);
    // Radii too small for the ends are scaled up until they just reach them: the same half circle.
    auto const small = flatten(*parse("M0 0A1 1 0 0 1 10 0"));
    // The ends are 10 apart, so radius 1 has to grow to 5, and the points can be compared one by
    // one with those of the first arc.
    ASSERT_EQ(small[0].size(), half[0].size());
    for (std::size_t i = 0; i < small[0].size(); ++i) {
        EXPECT_NEAR(small[0][i].x, half[0][i].x, 1e-4);
        EXPECT_NEAR(small[0][i].y, half[0][i].y, 1e-4);
    }
}

TEST(CanvasGeometry, BeziersFlattenInBoundedSteps) {
    Polyline out;
    // A curve whose points all coincide still adds one point, so the output is not left empty.
    geometry::Bezier::flatten_into({{1, 1}, {1, 1}, {1, 1}, {1, 1}}, out);
    EXPECT_EQ(out, (Polyline{{1, 1}}));
    out.clear();
    geometry::Bezier::flatten_into({{0, 0}, {1000, 0}, {1000, 0}, {1000, 0}}, out);
    // Length does not raise the number of points without limit: this curve spans 1000 units and
    // gives 32.
    EXPECT_EQ(out.size(), 32u);
    EXPECT_EQ(out.back(), (CanvasPoint{1000, 0}));
    // The smooth curve passes through every point.
    std::vector<CanvasPoint> const points{{0, 0}, {10, 10}, {20, 0}};
    auto const beziers = geometry::smooth_through(points);
    ASSERT_EQ(beziers.size(), 2u);
    EXPECT_FLOAT_EQ(beziers[0].c1.x, 10.0f / 6);  // P0 + (P1 - P0) / 6
    EXPECT_FLOAT_EQ(beziers[0].c1.y, 10.0f / 6);
    EXPECT_EQ(beziers[1].end, (CanvasPoint{20, 0}));
    auto const line = geometry::flatten_smooth(points);
    EXPECT_EQ(line.front(), (CanvasPoint{0, 0}));
    EXPECT_NE(std::find(line.begin(), line.end(), CanvasPoint{10, 10}), line.end());
    EXPECT_TRUE(geometry::smooth_through(std::vector<CanvasPoint>{{1, 1}}).empty());
}

TEST(CanvasGeometry, ReachTouches) {
    // An outer square with a hole wound the other way.
    Polyline inner = square(4, 4, 6, 6);
    std::reverse(inner.begin(), inner.end());
    Reach const ring{{}, {square(0, 0, 10, 10), inner}, 0};
    // The point (2, 2) is enclosed by the outer square alone. At (5, 5) the two opposite turns
    // cancel, which makes it a hole.
    EXPECT_TRUE(Reach::touches(ring, {2, 2}, 0));
    EXPECT_FALSE(Reach::touches(ring, {5, 5}, 0));
    EXPECT_FALSE(Reach::touches(ring, {11, 5}, 0));

    Reach const line{{{{0, 0}, {10, 0}}}, {}, 1.5f};
    EXPECT_TRUE(Reach::touches(line, {5, 5.5f}, 4));  // exactly tolerance + half width away
    EXPECT_FALSE(Reach::touches(line, {5, 5.5001f}, 4));
    // The nearest point of the line is its end (0, 0), at distance 5, which is exactly the
    // tolerance 3.5 plus the half width 1.5.
    EXPECT_TRUE(Reach::touches(line, {-3, -4}, 3.5f));  // measured to the end
    Reach const dot{{{{3, 4}}}, {}, 0};
    EXPECT_TRUE(Reach::touches(dot, {0, 0}, 5));
    EXPECT_FALSE(Reach::touches(Reach{{{}}, {}, 0}, {0, 0}, 1e30f));  // an empty line is infinitely far
    // Inside an area but far from its outline.
    Reach const filled{{square(0, 0, 100, 100)}, {square(0, 0, 100, 100)}, 0};
    // The outline is 50 away and the tolerance only 1, so it is the area that makes this a hit.
    EXPECT_TRUE(Reach::touches(filled, {50, 50}, 1));

    auto const b = Reach::bounds(line);
    ASSERT_TRUE(b);
    // The bounds include the half width: a line at y 0 starting at x 0 reaches 1.5 to the left and
    // 1.5 down.
    EXPECT_EQ(b->left, -1.5f);
    EXPECT_EQ(b->bottom, 1.5f);
    EXPECT_FALSE(Reach::bounds(Reach{}));
}

TEST(CanvasGeometry, ReachTouchedAlongADrag) {
    Reach const post{{{{5, -100}, {5, 100}}}, {}, 0};
    std::vector<CanvasPoint> const across{{0, 0}, {10, 0}};
    // Both ends of the drag are 5 away from the post, so testing only the given points would miss
    // it.
    EXPECT_TRUE(Reach::touched_along(post, across, 0.5f));  // samples every half unit find it
    EXPECT_FALSE(Reach::touched_along(post, std::vector<CanvasPoint>{}, 4));
    // The drag stops at x 4, which is 1 short of the post and more than the tolerance of 0.5.
    EXPECT_FALSE(Reach::touched_along(post, std::vector<CanvasPoint>{{0, 0}, {4, 0}}, 0.5f));
    // A huge drag is sampled a bounded number of times and ends.
    std::vector<CanvasPoint> const huge{{-3e38f, 50}, {3e38f, 50}};
    // The length, 6e38, is beyond the float range, so a step count taken straight from it would
    // have no bound. The drag passes 50 from the point, so no sample is within 4.
    EXPECT_FALSE(Reach::touched_along(Reach{{{{0, 0}}}, {}, 0}, huge, 4));
}

// Generated paths (tests/fixtures/graphics/path_oracle.py) as python3-svgelements reads
// them: every segment's kind and points, and each arc's centre and signed sweep.
TEST(CanvasGeometry, PathDataAgreesWithSvgelements) {
    using namespace path_data;
    std::ifstream in(zorv_fixtures::folder() + "/graphics/paths.txt");
    ASSERT_TRUE(in);
    std::vector<std::pair<std::string, std::vector<std::string>>> paths;
    // A line starting with "d " opens a path, and each line after it describes one segment: a kind
    // letter, then its numbers.
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("d "))
            paths.push_back({line.substr(2), {}});
        else if (!paths.empty())
            paths.back().second.push_back(line);
    }
    // Guards against a nearly empty file, with which the loop below would pass without comparing
    // much.
    ASSERT_GE(paths.size(), 50u);
    std::size_t arcs = 0;
    for (auto const& [text, want] : paths) {
        auto const segments = parse(text);
        ASSERT_TRUE(segments) << text;
        ASSERT_EQ(segments->size(), want.size()) << text;
        // An arc's centre depends on where the arc begins, so the end of each segment is carried
        // along, together with the start of the subpath for Close.
        CanvasPoint current, start;
        for (std::size_t i = 0; i < want.size(); ++i) {
            std::istringstream w(want[i]);
            char kind = 0;
            w >> kind;
            std::vector<float> n;
            for (float v; w >> v;)
                n.push_back(v);
            // Points within a thousandth; an arc's centre within a thousandth of 100 units, as
            // a half ellipse's centre comes from the root of a difference close to 0.
            auto near = [&](CanvasPoint p, std::size_t at, float least = 1) {
                // The tolerance grows with the expected value: 0.001 up to 1, and 0.25 at 250.
                // Passing 100 as the least size gives centres at least 0.1.
                EXPECT_NEAR(p.x, n[at], 1e-3f * std::max(least, std::abs(n[at]))) << text << " segment " << i;
                EXPECT_NEAR(p.y, n[at + 1], 1e-3f * std::max(least, std::abs(n[at + 1]))) << text << " segment " << i;
            };
            auto const& s = (*segments)[i];
            switch (kind) {
            case 'M':
                ASSERT_TRUE(std::holds_alternative<Move>(s)) << text << " segment " << i;
                near(std::get<Move>(s).to, 0);
                current = start = std::get<Move>(s).to;
                break;
            case 'L':
                ASSERT_TRUE(std::holds_alternative<Line>(s)) << text << " segment " << i;
                near(std::get<Line>(s).to, 0);
                current = std::get<Line>(s).to;
                break;
            case 'Q':
                ASSERT_TRUE(std::holds_alternative<Quadratic>(s)) << text << " segment " << i;
                near(std::get<Quadratic>(s).control, 0);
                near(std::get<Quadratic>(s).to, 2);
                current = std::get<Quadratic>(s).to;
                break;
            case 'C':
                ASSERT_TRUE(std::holds_alternative<Cubic>(s)) << text << " segment " << i;
                near(std::get<Cubic>(s).c1, 0);
                near(std::get<Cubic>(s).c2, 2);
                near(std::get<Cubic>(s).to, 4);
                current = std::get<Cubic>(s).to;
                break;
            case 'A': {
                ASSERT_TRUE(std::holds_alternative<Arc>(s)) << text << " segment " << i;
                auto const& arc = std::get<Arc>(s);
                // An arc's line holds the centre at 0 and 1, the sweep at 2 and the end point from
                // 3.
                near(arc.to, 3);
                auto const g = arc_geometry(arc, current);
                ASSERT_TRUE(g) << text << " segment " << i;
                near(g->centre, 0, 100);
                EXPECT_NEAR(g->delta, n[2], 1e-3) << text << " segment " << i;
                current = arc.to;
                ++arcs;
                break;
            }
            case 'Z':
                ASSERT_TRUE(std::holds_alternative<Close>(s)) << text << " segment " << i;
                // After a close the next segment begins at the subpath's start, which an arc
                // following it needs for its centre.
                current = start;
                break;
            default:
                FAIL() << want[i];
            }
        }
    }
    // Makes sure that the arc branch, the only one to check arc_geometry(), was really reached.
    EXPECT_GE(arcs, 10u);
}
