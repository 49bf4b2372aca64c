// Frames drawn again only where they changed: the repainted pixels must equal a full
// replay of the new frame, and the damage must stay near what changed.
#include "gui/headless/raster.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace gui;

Hsla hsl(float h, float s, float l) { return Hsla{h, s, l, 1}; }

QuadPrimitive quad(float x, float y, float w, float h, Hsla colour) {
    QuadPrimitive q;
    q.bounds = {{x, y}, {w, h}};
    q.fill = Fill{colour, {}};
    q.radii = {4, 4, 4, 4};
    return q;
}

// Glyphs start 8 apart from the origin, so a run of 30 has its last one at 29 x 8 = 232. The run
// has no font and is not marked as ink boxes; the fontless test at the end relies on that.
GlyphRunPrimitive text_run(float x, float y, int count) {
    GlyphRunPrimitive g;
    g.origin = {x, y};
    g.font_size = 14;
    g.ascent = 11;
    g.descent = 3;
    g.color = hsl(0, 0, 0.1f);
    for (int i = 0; i < count; ++i)
        g.glyphs.push_back({static_cast<std::uint32_t>(40 + i), 8.f * i, 7.f, 0});
    return g;
}

// Mixes straight and curved segments with a thick mitred stroke, so what is painted reaches beyond
// the path's own points.
PathPrimitive stroke(float x, float y) {
    PathPrimitive p;
    p.verbs = {{PathVerb::Kind::Move, {{x, y}}}, {PathVerb::Kind::Line, {{x + 30, y + 20}}},
               {PathVerb::Kind::Cubic, {{x + 40, y}, {x + 50, y + 40}, {x + 60, y + 10}}}};
    p.stroke_width = 3;
    p.stroke = hsl(200, 0.6f, 0.4f);
    p.join = LineJoin::Miter;
    return p;
}

// The cases below change items by position, so the order here matters: 0 shadow, 1 card, 2 and 4
// the clip's push and pop, 3 text, 5 caret, 6 and 8 the opacity's push and pop, 7 path.
DisplayList scene() {
    DisplayList d;
    ShadowPrimitive s;
    s.bounds = {{20, 20}, {120, 60}};
    s.radii = {8, 8, 8, 8};
    s.shadow = Shadow{Hsla{0, 0, 0, 0.4f}, {0, 4}, 12, 2, false};
    d.items.push_back(s);
    d.items.push_back(quad(20, 20, 120, 60, hsl(0, 0, 1)));
    d.items.push_back(PushClip{{{10, 100}, {200, 60}}, {}});
    // The run is wider than its clip: the last glyph starts at 14 + 232 = 246, while the clip ends
    // at 210.
    d.items.push_back(text_run(14, 124, 30));
    d.items.push_back(PopClip{});
    d.items.push_back(quad(160, 20, 2, 16, hsl(220, 0.9f, 0.5f)));  // a caret
    d.items.push_back(PushOpacity{0.6f});
    d.items.push_back(stroke(60, 170));
    d.items.push_back(PopOpacity{});
    return d;
}

float area(Bounds b) { return b.size.width * b.size.height; }

TEST(Damage, RepaintingOnlyTheDamageGivesTheFullFramePixelForPixel) {
    Size viewport{240, 220};
    struct Case {
        char const* name;
        // Edits a copy of the scene in place, to make the second frame from the first.
        std::function<void(DisplayList&)> change;
        bool whole;  // the damage is the whole viewport
    };
    // Changing a drawn item, even one inside a clip or an opacity group, is expected to damage a
    // small area. Changing the clip or the opacity itself is expected to damage the whole
    // viewport.
    Case const cases[] = {
        {"the caret goes", [](DisplayList& d) { d.items.erase(d.items.begin() + 5); }, false},
        {"the caret moves", [](DisplayList& d) { std::get<QuadPrimitive>(d.items[5]).bounds.origin.x = 100; }, false},
        {"a colour changes", [](DisplayList& d) { std::get<QuadPrimitive>(d.items[1]).fill = Fill{hsl(40, 1, 0.5f), {}}; }, false},
        {"the shadow grows", [](DisplayList& d) { std::get<ShadowPrimitive>(d.items[0]).shadow.blur = 20; }, false},
        {"text inside a clip changes", [](DisplayList& d) { std::get<GlyphRunPrimitive>(d.items[3]).glyphs.pop_back(); }, false},
        {"an item is added", [](DisplayList& d) { d.items.insert(d.items.begin() + 2, quad(150, 150, 40, 40, hsl(0, 1, 0.5f))); }, false},
        {"a path inside a group moves", [](DisplayList& d) { std::get<PathPrimitive>(d.items[7]).verbs[0].points[0].y = 200; }, false},
        {"a clip changes", [](DisplayList& d) { std::get<PushClip>(d.items[2]).bounds.size.width = 80; }, true},
        {"an opacity changes", [](DisplayList& d) { std::get<PushOpacity>(d.items[6]).opacity = 0.3f; }, true},
    };
    for (float scale : {1.f, 2.f})
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            // A new painter for each case, so that no pixels or previous frame carry over from the
            // case before.
            headless::Painter painter;
            auto before = scene();
            ASSERT_TRUE(painter.paint(before, viewport, scale));
            auto after = before;
            c.change(after);
            // This paint starts from the raster the first one left. Pixels outside the damage are
            // therefore old ones, and the comparison below fails if the damage was too small.
            ASSERT_TRUE(painter.paint(after, viewport, scale));
            auto full = headless::rasterize(after, viewport, scale);
            ASSERT_EQ(painter.raster()->pixels.size(), full.pixels.size());
            EXPECT_TRUE(painter.raster()->pixels == full.pixels);
            ASSERT_TRUE(painter.last_damage());
            // The area is compared in viewport units at both scales. The viewport covers 240 x 220
            // = 52800, so a partial repaint must stay under 26400; this catches a painter that is
            // correct but redraws too much.
            if (c.whole)
                EXPECT_EQ(area(*painter.last_damage()), area({{0, 0}, viewport}));
            else
                EXPECT_LT(area(*painter.last_damage()), area({{0, 0}, viewport}) / 2);
        }
}

TEST(Damage, TheSameFrameDrawsNothingAndANewSizeDrawsEverything) {
    headless::Painter painter;
    auto frame = scene();
    EXPECT_TRUE(painter.paint(frame, {240, 220}, 1));
    EXPECT_FALSE(painter.paint(frame, {240, 220}, 1));
    EXPECT_FALSE(headless::damage_between(frame, frame, {240, 220}));
    // The display list is the same one, so the new width alone has to cause the full redraw.
    EXPECT_TRUE(painter.paint(frame, {300, 220}, 1));
    EXPECT_EQ(painter.raster()->width, 300);
    EXPECT_TRUE(painter.raster()->pixels == headless::rasterize(frame, {300, 220}, 1).pixels);
    // Something changed off the viewport: nothing to draw.
    auto moved = frame;
    // The lists differ now, but the added quad starts at 500, beyond the 300 x 220 viewport, so
    // the damage is empty.
    moved.items.push_back(quad(500, 500, 10, 10, hsl(0, 1, 0.5f)));
    EXPECT_FALSE(painter.paint(moved, {300, 220}, 1));
}

}

namespace {

TEST(Raster, AGlyphRunThatLostItsFontIsCountedAndNoPictureIsMadeOfIt) {
    gui::DisplayList list;
    auto boxes = text_run(10, 20, 3);
    boxes.ink_boxes = true;  // the monospace shaper's, boxes on purpose
    list.items.push_back(boxes);
    auto raster = gui::headless::rasterize(list, {100, 40});
    EXPECT_EQ(raster.fontless_runs, 0);
    EXPECT_TRUE(gui::headless::encode_png(raster));
    // The list still holds the marked run, so a count of 1 shows that just the new run was
    // counted. One such run is enough for encode_png to give no picture.
    list.items.push_back(text_run(10, 30, 3));  // neither a font nor the mark
    raster = gui::headless::rasterize(list, {100, 40});
    EXPECT_EQ(raster.fontless_runs, 1);
    EXPECT_FALSE(gui::headless::encode_png(raster));
}

}
