// Painting: the display list of a styled view, and its image against a golden PNG.
#include "gui/headless/host.h"
#include "fixtures/golden_png.h"

#include <gtest/gtest.h>

using namespace gui;

namespace {

Element card() {
    return div().size_full().p(16).bg(rgb(0xf4f4f5)).items_center().justify(Justify::Center).child(
        div().id("card").flex_col().gap(8).w(160).p(12).bg(rgb(0xffffff)).rounded(10).border(1, rgb(0xd4d4d8))
            .shadow({{rgb(0x000000, 0.25f), {0, 4}, 12, 0, false}})
            .text_size(12).text_color(rgb(0x18181b))
            .child(text("Quarterly report"))
            .child(div().h(6).rounded(3).bg(LinearGradient{90, rgb(0x3b82f6), rgb(0x3b82f6, 0)}))
            .child(div().flex_row().gap(6)
                       .child(div().id("ok").px_(8).py(4).rounded(9999).bg(rgb(0x16a34a)).text_color(white()).child(text("Done")))
                       .child(div().px_(8).py(4).rounded(4).border(1, rgb(0xa1a1aa)).border_dashed().opacity(0.5f)
                                  .child(text("Later")))));
}

}

TEST(Paint, StyledBoxGivesShadowThenQuadThenText) {
    headless::Host host;
    auto w = host.open({240, 160}, [](Window&, App&) { return card(); });
    auto const& items = w->display_list().items;
    auto card_bounds = *w->bounds("card");
    std::size_t shadow = items.size(), quad = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (auto* s = std::get_if<ShadowPrimitive>(&items[i]); s && s->bounds == card_bounds && shadow == items.size())
            shadow = i;
        if (auto* q = std::get_if<QuadPrimitive>(&items[i]); q && q->bounds == card_bounds)
            quad = i;
    }
    ASSERT_LT(shadow, quad);
    auto const& q = std::get<QuadPrimitive>(items[quad]);
    EXPECT_EQ(q.radii, Corners<float>::all(10));
    EXPECT_EQ(q.border, Edges<float>::all(1));
    // The half-opaque button is an opacity layer around its quad and text.
    auto layers = w->display_list().all<PushOpacity>();
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->opacity, 0.5f);
    auto runs = w->display_list().all<GlyphRunPrimitive>();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1]->color, white());  // inherited from the green pill
}

// Set ZORV_UPDATE_GOLDEN=1 to write the image again after an intended change.
TEST(Paint, SmallStyledViewMatchesTheGoldenImage) {
    headless::Host host;
    auto w = host.open({240, 160}, [](Window&, App&) { return card(); }, WindowOptions{{}, 2});
    auto raster = w->raster();
    EXPECT_EQ(raster.width, 480);
    // A small tolerance: blur and anti-aliasing may round differently across Cairo builds.
    zorv_fixtures::expect_golden_png(raster, "gui/golden/card.png", {3, 39});
}

TEST(Paint, PngRoundTrips) {
    headless::Host host;
    auto w = host.open({20, 10}, [](Window&, App&) { return div().size_full().bg(rgb(0x336699)); });
    auto png = w->png();
    ASSERT_TRUE(png);
    auto back = headless::decode_png(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixel(5, 5), 0xff336699u);
    EXPECT_FALSE(headless::decode_png({1, 2, 3}));
}

// A run's background covers the whole row (not only the glyphs' height) and comes
// before the glyphs; a wavy underline keeps its own colour and is drawn as a wave.
TEST(Paint, RunBackgroundsFillTheRowAndWavyUnderlinesKeepTheirColour) {
    headless::Host host;
    std::string content = "plain code";
    Font font;
    std::vector<TextRun> runs = {{6, font, rgb(0x000000), {}, {}, {}},
                                 {4, font, rgb(0x000000), Underline{rgb(0xff0000), 2, true}, {}, rgb(0xffff00)}};
    auto w = host.open({200, 40}, [&](Window&, App&) {
        return div().size_full().child(text(content).runs(runs).text_size(10).line_height_px(20));
    });
    auto const& items = w->display_list().items;
    auto quads = w->display_list().all<QuadPrimitive>();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0]->bounds, (Bounds{{36, 0}, {24, 20}}));  // "code": bytes 6..10 at 6 px a glyph, the full row
    auto quad_at = std::find_if(items.begin(), items.end(), [](auto const& i) { return std::holds_alternative<QuadPrimitive>(i); });
    auto glyphs_at = std::find_if(items.begin(), items.end(), [](auto const& i) { return std::holds_alternative<GlyphRunPrimitive>(i); });
    EXPECT_LT(quad_at, glyphs_at);
    auto glyph_runs = w->display_list().all<GlyphRunPrimitive>();
    ASSERT_EQ(glyph_runs.size(), 2u);
    EXPECT_TRUE(glyph_runs[1]->underline_wavy);
    EXPECT_EQ(glyph_runs[1]->underline_color, rgb(0xff0000));
    // The wave dips below its baseline row and rises above it: red on two rows of pixels.
    auto raster = w->raster();
    int red_rows = 0;
    for (int y = 14; y < 24; ++y) {
        bool red = false;
        for (int x = 37; x < 59; ++x)
            red |= (raster.pixel(x, y) & 0x00ff0000u) == 0x00ff0000u && (raster.pixel(x, y) & 0xffu) < 0x80;
        red_rows += red;
    }
    EXPECT_GE(red_rows, 3);
}

// Two cards with the same shadow at different places blur one mask, and the image is
// the one drawn without the cache.
TEST(Paint, ShadowMasksAreCachedByShapeNotPositionOrColour) {
    DisplayList list;
    for (float x : {10.f, 120.f})
        list.items.push_back(ShadowPrimitive{{{x, 20}, {80, 50}}, Corners<float>::all(8), {rgb(0x000000, 0.3f), {0, 4}, 12, 2, false}});
    list.items.push_back(ShadowPrimitive{{{10, 100}, {80, 50}}, Corners<float>::all(8), {rgb(0xff0000, 0.5f), {0, 4}, 12, 2, false}});
    headless::ShadowMaskCache cache;
    auto plain = headless::rasterize(list, {220, 180});
    auto cached = headless::rasterize(list, {220, 180}, 1, &cache);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.hits(), 2u);
    EXPECT_EQ(cached.pixels, plain.pixels);
    EXPECT_EQ(headless::rasterize(list, {220, 180}, 1, &cache).pixels, plain.pixels);
    EXPECT_EQ(cache.hits(), 5u);
}

// A large box's drop shadow, drawn in bands around the middle the box hides: nothing under
// the box, no seam where the bands meet, and the same on both sides.
TEST(Paint, ALargeBoxsShadowShowsAllAroundItAndNowhereUnderIt) {
    DisplayList list;
    Bounds const box{{100, 80}, {400, 300}};
    list.items.push_back(ShadowPrimitive{box, Corners<float>::all(16), {rgb(0x000000, 0.4f), {0, 8}, 20, 0, false}});
    for (float scale : {1.f, 2.f}) {
        SCOPED_TRACE(scale);
        auto raster = headless::rasterize(list, {600, 480}, scale);
        int const s = static_cast<int>(scale);
        auto dark = [&](int x, int y) { return 0xff - static_cast<int>(raster.pixel(x * s, y * s) & 0xff); };
        // The blur's passes round one way, so the two sides may differ by a few levels, no more.
        auto mirrored = [&](int x, int y) { return 0xff - static_cast<int>(raster.pixel((600 - x) * s - 1, y * s) & 0xff); };
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 300; ++x)
                ASSERT_LE(std::abs(dark(x, y) - mirrored(x, y)), 3) << x << "," << y;
        // Inside the box, a pixel and the corner's radius in from its edges: white.
        for (int y = 97; y < 363; y += 3)
            for (int x = 117; x < 483; x += 3)
                ASSERT_EQ(dark(x, y), 0) << x << "," << y;
        // Just outside each edge the shadow shows, and down the left side it changes smoothly.
        EXPECT_GT(dark(300, 77), 0);
        EXPECT_GT(dark(503, 230), 0);
        EXPECT_GT(dark(97, 230), 0);
        EXPECT_GT(dark(300, 383), dark(300, 77));  // the offset puts more of it below
        for (int y = 60; y < 400; ++y)
            ASSERT_LE(std::abs(dark(97, y) - dark(97, y + 1)), 3) << y;
    }
}
