// A whole raster drawn in bands of rows side by side: the bytes of one pass.
#include "gui/headless/host.h"
#include "gui/headless/raster.h"
#include "gui/image.h"
#include "gui/pango_shaper.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace gui;

namespace {

// A window of cards on a panel with the home's two shadows, real glyphs in three sizes, a
// clipped column whose rows run past its edge, and a half-opaque button.
Div words(std::string said, float size, int weight, Hsla color) {
    return div().text_size(size).font_weight(weight).text_color(color).child(text(std::move(said)));
}

Element scene() {
    auto card = [](int n) {
        return div().flex_col().gap(6).p(10).bg(rgb(0xffffff)).rounded(9).border(1, rgb(0xe4e4e7))
            .shadow({{rgb(0x000000, 0.08f), {0, 1}, 2, 0, false}, {rgb(0x000000, 0.12f), {0, 6}, 14, -2, false}})
            .child(words("Card " + std::to_string(n), 13.5f, 600, rgb(0x18181b)))
            .child(words("Opened 3 minutes ago · 12 rows", 11.5f, 400, rgb(0x71717a)));
    };
    // Odd sizes put edges between device pixels at scale 1.5: the padding of 17 becomes 25.5 and a
    // card's width of 121 becomes 181.5.
    auto grid = div().flex_row().flex_wrap().gap(13).p(17);
    // Fourteen cards with two shadows each, and the panel's two, make the 30 shadows the test asks
    // for at least; with one card fewer its assertion fails.
    for (int n = 1; n <= 14; ++n)
        grid = std::move(grid).child(card(n).w(121));
    auto clipped = div().flex_col().h(95).w(150).overflow_hidden().rounded(12).bg(rgb(0xfafafa)).border(1, rgb(0xd4d4d8));
    for (int n = 0; n < 9; ++n)
        clipped = std::move(clipped).child(div().h(17).px_(6).child(words("Row " + std::to_string(n), 12, 400, rgb(0x27272a))));
    return div().size_full().p(11).bg(rgb(0xf4f4f5)).child(
        div().size_full().flex_col().gap(9).rounded(16).bg(rgb(0xffffff))
            .shadow({{rgb(0x000000, 0.05f), {0, 0}, 2, 1, false}, {rgb(0x000000, 0.1f), {0, 8}, 20, -4, false}})
            .child(std::move(grid))
            .child(div().flex_row().gap(9).px_(17)
                       .child(std::move(clipped))
                       .child(div().px_(9).py(5).rounded(9999).bg(LinearGradient{120, rgb(0x2563eb), rgb(0x9333ea)}).opacity(0.6f)
                                  .child(words("Share", 30, 500, white())))));
}

// Paths, pictures (tinted and as they are), a clip and a group, each across a band's edge.
void add_the_rest(DisplayList& list) {
    // The controls pull the curve up and then down: y is about 113 at a quarter of the way and 216
    // at three quarters, so one stroke spans some hundred rows.
    PathPrimitive wave;
    wave.verbs.push_back({PathVerb::Kind::Move, {{23.3f, 131}}});
    wave.verbs.push_back({PathVerb::Kind::Cubic, {{120, 20}, {210, 330}, {401.7f, 170.5f}}});
    wave.stroke = rgb(0xdc2626, 0.8f);
    wave.stroke_width = 3.5f;
    wave.cap = LineCap::Round;
    list.items.push_back(wave);
    // The copy keeps the wave's verbs and stroke colour; it is then closed, given a fill and has
    // its stroke width cleared.
    PathPrimitive blot = wave;
    blot.verbs.push_back({PathVerb::Kind::Close, {}});
    blot.fill = rgb(0x16a34a, 0.3f);
    blot.stroke_width.reset();
    blot.even_odd = true;
    list.items.push_back(blot);
    auto icon = render_svg(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="12" cy="12" r="9" fill="#000"/><path d="M7 12h10" stroke="#fff" stroke-width="2"/></svg>)", 44, 44);
    // A fatal assertion returns from this function only, which must therefore return void. The
    // caller goes on with the two paths alone, in a test already marked as failed.
    ASSERT_TRUE(icon);
    // The clip covers y 200 to 410.3. It cuts the first picture, which spans 180.5 to 224.5, while
    // the last ends at 409.5. The group opens inside the clip, so it is popped first.
    list.items.push_back(PushClip{{{0, 200}, {430, 210.3f}}, Corners<float>::all(18)});
    list.items.push_back(PushOpacity{0.7f});
    for (int i = 0; i < 6; ++i)
        list.items.push_back(ImagePrimitive{{{13.f + 69 * i, 180.5f + 37 * i}, {44, 44}}, Corners<float>::all(6), ObjectFit::Contain,
                                            i == 3, *icon, i % 2 ? std::optional<Hsla>(rgb(0x0ea5e9)) : std::nullopt});
    list.items.push_back(PopOpacity{});
    list.items.push_back(PopClip{});
}

// Where the list's pictures land, in device pixels.
std::vector<Bounds> pictures(DisplayList const& list, float scale) {
    // Each picture grows by one device pixel on every side, to take in edge pixels it covers in
    // part. At scale 1.5 the first runs from 19.5 to 85.5 across and is returned as 18.5 to 86.5.
    std::vector<Bounds> out;
    for (auto const* image : list.all<ImagePrimitive>())
        out.push_back({{image->bounds.left() * scale - 1, image->bounds.top() * scale - 1},
                       {image->bounds.size.width * scale + 2, image->bounds.size.height * scale + 2}});
    return out;
}

// How many pixels outside `pictures` differ, and by how much a channel differs at most.
std::pair<int, int> differences(headless::Raster const& a, headless::Raster const& b, std::vector<Bounds> const& pictures) {
    // The two results cover different pixels: `off` counts only those whose centre lies outside
    // every picture, `far` takes in all that differ. The loops run over the size of `a`, so `b`
    // must be as large.
    int off = 0, far = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            auto p = a.pixel(x, y), q = b.pixel(x, y);
            if (p == q)
                continue;
            bool inside = std::any_of(pictures.begin(), pictures.end(), [&](Bounds const& r) { return r.contains({x + 0.5f, y + 0.5f}); });
            off += !inside;
            // The channels are cast to int before subtracting, as an unsigned difference such as
            // 0x10 - 0x12 would wrap instead of giving -2.
            for (int shift = 0; shift < 32; shift += 8)
                far = std::max(far, std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff)));
        }
    return {off, far};
}

}

TEST(Raster, BandsSideBySideDrawTheBytesOfOnePass) {
    ASSERT_TRUE(test_fonts::use_test_fonts());
    headless::Host host(std::make_shared<PangoShaper>());
    // 611 rows divide by none of 2, 3 and 7, so at scale 1 those bands cannot all be of equal
    // height.
    Size const size{430, 611};
    for (float scale : {1.f, 1.5f, 2.f}) {
        SCOPED_TRACE(scale);
        auto w = host.open(size, [](Window&, App&) { return scene(); }, WindowOptions{{}, scale});
        // The test needs a list of its own, since add_the_rest appends to it.
        DisplayList list = w->display_list();
        add_the_rest(list);
        ASSERT_GE(list.all<ShadowPrimitive>().size(), 30u);
        ASSERT_GE(list.all<GlyphRunPrimitive>().size(), 30u);
        // The reference is drawn in one band and without a cache, so neither can affect what the
        // others are compared with.
        auto const one = headless::rasterize(list, size, scale, nullptr, 1);
        EXPECT_EQ(one.fontless_runs, 0);
        // One cache serves all band counts of a scale and a new one is made for the next scale, so
        // the hits checked below must come from within a single scale.
        headless::ShadowMaskCache cache;
        for (int bands : {2, 3, 7, 0}) {
            SCOPED_TRACE(bands);
            auto banded = headless::rasterize(list, size, scale, &cache, bands);
            // Fatal, because the comparison below reads both rasters at the same places.
            ASSERT_EQ(banded.pixels.size(), one.pixels.size());
            if (scale != 1.5f) {
                EXPECT_TRUE(banded.pixels == one.pixels) << "the bands' bytes differ from one pass's";
            } else {
                // A picture scaled by a fraction may round a level apart, which its group and
                // greying may double; nothing else differs.
                auto [off, far] = differences(banded, one, pictures(list, scale));
                EXPECT_EQ(off, 0) << "pixels outside the pictures differ";
                EXPECT_LE(far, 2);
            }
            EXPECT_EQ(banded.fontless_runs, 0);
        }
        EXPECT_GT(cache.hits(), 0u) << "the masks made for the first bands are found by the later";
    }
}
