/*
 * Checks what painting a canvas puts out: JSON text is read into shapes, drawn through a view
 * mapping, and the resulting marks are compared with expected bounds, opacities and points. Frames
 * drawn by one helper object share a cache, so the order of calls within a test decides how many
 * shapes are built again. Single strokes, the eraser trail and image placement are also called
 * directly, without a frame. Even-odd filling is judged by pixels instead, against a stored
 * picture of the same paths.
 */
#include "ui/graphics/canvas_paint.h"

#include "core/json.h"
#include "core/json/read.h"

#include "gui/headless/raster.h"

#include "fixtures/folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace zorv_ui::graphics;
namespace json = zorv_core::json;

namespace {

// The text has to be valid JSON, as the parsed value is dereferenced whatever the expectation
// found.
shapes::Shapes shapes_of(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v);
    return shapes::read_all(&*v);
}

// The view is 400 × 300 with its corner at the origin, so at scale 1 and offset 0 canvas units and
// view pixels are the same numbers.
navigate::Mapping at(float x, float y, float scale) {
    navigate::Mapping m;
    m.bounds = {{0, 0}, {400, 300}};
    m.view_size = {400, 300};
    m.offset = {x, y};
    m.scale = scale;
    return m;
}

// Keeps the cache in built from one frame to the next while marks holds the latest frame only. A
// test that needs a cold cache needs a new Painter.
struct Painter {
    paint::Built built;
    zorv_ui::theme::Theme theme = zorv_ui::theme::Theme::built_in_light();
    paint::Painting marks;

    // Returns how many shapes this frame had to build: built.builds is a running total, so the
    // count is the difference before and after drawing. Shapes whose id is in dimmed are drawn
    // fainter.
    std::size_t frame(shapes::Shapes const& shapes, navigate::Mapping const& m, std::vector<json::Value> dimmed = {}) {
        auto const before = built.builds;
        marks.clear();
        paint::draw({m, std::move(dimmed), shapes, gui::rgb(0x336699), &theme}, built, marks);
        return built.builds - before;
    }
};

// Stroke i runs from (0, 0) to (10, i), so no two are equal, and strokes(4) begins with the same
// three shapes as strokes(3). The cache test relies on both.
std::string strokes(int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i)
        out += (i ? "," : "") + std::string(R"({"type": "stroke", "points": [[0, 0], [10, )") + std::to_string(i) + "]]}";
    return out + "]";
}

}

TEST(CanvasPaint, TheCacheShiftsOnPanAndRebuildsOnZoom) {
    Painter p;
    auto const three = shapes_of(strokes(3));
    EXPECT_EQ(p.frame(three, at(0, 0, 1)), 3u);
    // Copied out of the mark, because the next frame clears the marks and the old point is still
    // needed to measure the shift.
    auto const first = std::get<gui::PathPrimitive>(p.marks[0]).verbs[0].points[0];
    EXPECT_EQ(p.frame(three, at(7, 5, 1)), 0u);  // a pan shifts
    EXPECT_EQ(std::get<gui::PathPrimitive>(p.marks[0]).verbs[0].points[0], (gui::Point{first.x + 7, first.y + 5}));
    EXPECT_EQ(p.frame(three, at(7, 5, 2)), 3u);  // a zoom rebuilds all
    // An equal list with one more at the end builds that one; a changed colour rebuilds
    // that shape; one inserted at the front rebuilds all after it.
    EXPECT_EQ(p.frame(shapes_of(strokes(4)), at(7, 5, 2)), 1u);
    // The first "stroke" in quotes is the type of the first shape, so only that shape gains a
    // colour and the other three stay equal to the cached ones.
    auto recoloured = strokes(4);
    recoloured.replace(recoloured.find("\"stroke\""), 8, R"("stroke", "color": "ok")");
    EXPECT_EQ(p.frame(shapes_of(recoloured), at(7, 5, 2)), 1u);
    // substr(1) drops the opening bracket so that the new shape can be spliced in before the four
    // old ones. Each old shape now sits one place later than its cached form, hence 1 + 4 = 5
    // builds.
    auto const front = "[" + std::string(R"({"type": "stroke", "points": [[9, 9]]},)") + strokes(4).substr(1);
    EXPECT_EQ(p.frame(shapes_of(front), at(7, 5, 2)), 5u);
}

TEST(CanvasPaint, RectsAreQuadsWithCentredBordersAndDimmedOpacity) {
    Painter p;
    p.frame(shapes_of(R"([{"type": "rect", "id": 1, "x": 10, "y": 10, "width": 20, "height": 10, "stroke": "ink", "strokeWidth": 4,
                          "fill": "ok", "opacity": 0.5}, {"type": "rect", "x": 0, "y": 0, "width": 5, "height": 5, "stroke": "ink", "strokeWidth": 0}])"),
            at(0, 0, 1), {json::Value(1)});
    auto const& q = std::get<gui::QuadPrimitive>(p.marks[0]);
    // Half of the 4 wide border lies outside the rectangle: 10 - 2 = 8 for the corner, 20 + 4 = 24
    // and 10 + 4 = 14 for the size.
    EXPECT_EQ(q.bounds, (gui::Bounds{{8, 8}, {24, 14}}));
    EXPECT_EQ(q.border.top, 4);
    // The shape's own opacity of 0.5 is multiplied by 0.25 for being dimmed, which gives 0.125 of
    // the theme colour's alpha.
    EXPECT_FLOAT_EQ(q.fill.solid.a, p.theme.ok.a * 0.125f);
    EXPECT_EQ(std::get<gui::QuadPrimitive>(p.marks[1]).border.top, 0);
}

TEST(CanvasPaint, InkStrokesDotsAndLongRuns) {
    auto const m = at(0, 0, 1);
    // Two equal points have no length to stroke, so a dot has to come out. Half of the width 0.2
    // would be a radius of 0.1, too small to see, and the radius is held at 0.25; the outline
    // starts at its right edge, 5 + 0.25.
    auto dot = paint::stroke(std::vector<geometry::CanvasPoint>{{5, 5}, {5, 5}}, m, 0.2f);
    ASSERT_EQ(dot.size(), 1u);
    EXPECT_FALSE(dot[0].stroke_width);  // a filled circle of radius 0.25
    EXPECT_FLOAT_EQ(dot[0].verbs[0].points[0].x, 5.25f);
    std::vector<geometry::CanvasPoint> long_line;
    for (int i = 0; i < 500; ++i)
        long_line.push_back({static_cast<float>(i), static_cast<float>(i % 7)});
    auto const runs = paint::stroke(long_line, m, 3);
    // 192 + 192 + 115 = 499, so the last run is a short one.
    ASSERT_EQ(runs.size(), 3u);  // 499 pieces in runs of 192
    EXPECT_EQ(runs[1].verbs[0].points[0], runs[0].verbs.back().points[2]);  // no seam
    EXPECT_EQ(runs[0].cap, gui::LineCap::Round);
}

TEST(CanvasPaint, TextAndTheEraserTrail) {
    Painter p;
    p.frame(shapes_of(R"([{"type": "text", "x": 100, "y": 5, "text": "hi", "align": "center"},
                          {"type": "text", "x": 0, "y": 0, "text": "tiny", "size": 0.5}])"),
            at(0, 0, 1));
    // Only "hi" leaves a mark; the text of size 0.5 is skipped at this scale.
    ASSERT_EQ(p.marks.size(), 1u);
    auto const& t = std::get<paint::TextMark>(p.marks[0]);
    // Centring does not move left: the mark keeps the shape's x and passes the alignment on.
    EXPECT_EQ(t.left, 100);
    EXPECT_EQ(t.align, shapes::Align::Center);

    std::vector<geometry::CanvasPoint> path;
    for (int i = 0; i <= 100; ++i)
        path.push_back({i * 10.0f, 0});
    paint::Painting trail;
    // The path is 1000 px long in steps of 10, so a trail of 160 px starts at 1000 - 160 = 840.
    paint::eraser_trail(path, at(0, 0, 1), p.theme, trail, 2);
    ASSERT_EQ(trail.size(), 1u);
    auto const& stroke = std::get<gui::PathPrimitive>(trail[0]);
    EXPECT_FLOAT_EQ(*stroke.stroke_width, 6);
    EXPECT_FLOAT_EQ(stroke.verbs[0].points[0].x, 840);  // the last 160 px
    EXPECT_FLOAT_EQ(stroke.stroke.a, p.theme.ink.a * 0.16f);
}

// Paths whose subpaths cross and nest (tests/fixtures/graphics/evenodd_oracle.py), each in
// a 100 px cell, filled as the canvas fills them and compared with rsvg-convert's even-odd
// fill of the same sheet: per cell, pixels on different sides of half ink stay under 1 %,
// where a fill by the non-zero rule would fill stars' middles and rings' holes.
TEST(CanvasPaint, EvenOddFillsAgreeWithRsvg) {
    std::ifstream text(zorv_fixtures::folder() + "/graphics/evenodd.txt");
    ASSERT_TRUE(text);
    json::Array list;
    for (std::string d; std::getline(text, d);) {
        json::Object shape;
        shape.add("type", json::Value("path")).add("d", json::Value(d)).add("fill", json::Value("#000000"));
        list.push_back(json::Value(std::move(shape)));
    }
    // One path per line of the fixture, for a sheet of six by four cells. The cell arithmetic
    // below depends on this count.
    ASSERT_EQ(list.size(), 24u);
    json::Value const all(std::move(list));
    auto const shapes = shapes::read_all(&all);
    ASSERT_EQ(shapes->size(), 24u);
    Painter p;
    auto m = at(0, 0, 1);
    // The usual 400 × 300 view is smaller than the sheet, so it is enlarged to 6 × 100 by 4 × 100.
    m.bounds = {{0, 0}, {600, 400}};
    m.view_size = {600, 400};
    p.frame(shapes, m);
    gui::DisplayList drawn;
    for (auto const& mark : p.marks)
        drawn.items.push_back(std::get<gui::PathPrimitive>(mark));
    auto const ours = gui::headless::rasterize(drawn, {600, 400});

    std::ifstream png(zorv_fixtures::folder() + "/graphics/evenodd.png", std::ios::binary);
    auto theirs = gui::headless::decode_png({std::istreambuf_iterator<char>(png), std::istreambuf_iterator<char>()});
    ASSERT_TRUE(theirs);
    ASSERT_EQ(theirs->width, 600);
    ASSERT_EQ(theirs->height, 400);
    // One colour channel is enough to tell ink from ground, because the paths are filled with
    // plain black.
    auto const inked = [](std::uint32_t pixel) { return (pixel & 0xff) < 128; };
    for (int cell = 0; cell < 24; ++cell) {
        // Cells run left to right, then down: cell 8 starts at x = 8 % 6 * 100 = 200 and y = 8 / 6
        // * 100 = 100.
        int const x0 = cell % 6 * 100, y0 = cell / 6 * 100;
        int differing = 0, ink = 0;
        for (int y = y0; y < y0 + 100; ++y)
            for (int x = x0; x < x0 + 100; ++x) {
                differing += inked(ours.pixel(x, y)) != inked(theirs->pixel(x, y));
                ink += inked(theirs->pixel(x, y));
            }
        // Without some ink in the reference, two blank cells would agree and prove nothing.
        EXPECT_GT(ink, 50) << "cell " << cell;
        // A cell has 100 × 100 = 10,000 pixels, so fewer than 100 is the 1 %.
        EXPECT_LT(differing, 100) << "cell " << cell;
    }
}

TEST(CanvasPaint, ImagesFitTheirRectangleAndAreClippedByFit) {
    Painter p;
    p.frame(shapes_of(R"([{"type": "image", "src": "a.png", "x": 10, "y": 20, "width": 100, "height": 50, "fit": "contain", "radius": 4},
                          {"type": "image", "src": "a.png", "x": 10, "y": 20, "width": 100, "height": 50}])"),
            at(0, 0, 2));
    ASSERT_EQ(p.marks.size(), 2u);
    auto const& contain = std::get<paint::ImageMark>(p.marks[0]);
    // Scale 2 doubles position and size, and the corner radius with them.
    EXPECT_EQ(contain.target, (gui::Bounds{{20, 40}, {200, 100}}));
    EXPECT_FLOAT_EQ(contain.radius, 8);
    // A 400 × 400 picture: contained it is 100 × 100 in the middle and clipped to itself;
    // covering it is 200 × 200 cut to the target.
    auto const in = paint::place_image(contain, 400, 400);
    // Containing takes the smaller ratio, min(200 / 400, 100 / 400) = 0.25, so the side is 100 and
    // x is 20 + (200 - 100) / 2 = 70.
    EXPECT_EQ(in.drawn, (gui::Bounds{{70, 40}, {100, 100}}));
    EXPECT_EQ(in.clip, in.drawn);
    auto const over = paint::place_image(std::get<paint::ImageMark>(p.marks[1]), 400, 400);
    // The second image names no fit and gets covering, the larger ratio 0.5: the side is 200 and y
    // is 40 - (200 - 100) / 2 = -10.
    EXPECT_EQ(over.drawn, (gui::Bounds{{20, -10}, {200, 200}}));
    EXPECT_EQ(over.clip, (gui::Bounds{{20, 40}, {200, 100}}));
}
