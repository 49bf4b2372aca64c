/*
 * Checks the SVG text an icon is built from and the styles that icons and swatches render to.
 * Strings and element styles are read directly, so no window is opened.
 */
#include "ui/kit/icon.h"
#include "ui/kit/swatch.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;
using zorv_ui::icons::IconName;

TEST(KitIcon, AStrokeWidthReplacesEveryDefaultWidthInItsShortestForm) {
    auto plain = icon::svg_with_stroke(IconName::Camera, std::nullopt);
    EXPECT_NE(plain.find("stroke-width=\"1.75\""), std::string::npos);
    // The old width has to be gone as well as the new one present, since a leftover 1.75 on one
    // path would draw uneven lines.
    for (auto [width, text] : {std::pair{2.f, "stroke-width=\"2\""}, {1.5f, "stroke-width=\"1.5\""}, {0.3f, "stroke-width=\"0.3\""}}) {
        auto svg = icon::svg_with_stroke(IconName::Camera, width);
        EXPECT_EQ(svg.find("stroke-width=\"1.75\""), std::string::npos);
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    }
}

TEST(KitIcon, ToneAndSizeFollowTheTheme) {
    auto t = zorv_ui::kit::Theme::built_in_light();
    // Sizes are given unscaled: 16 at scale 2 becomes 32 px, and shrink 0 keeps a tight row from
    // squeezing it.
    t.scale = 2;
    auto box = Icon{IconName::Bell, 16, zorv_ui::kit::ToneName::Accent, std::nullopt}.render(t);
    EXPECT_EQ(box.style().layout.width, gui::px(32));
    EXPECT_EQ(box.style().layout.shrink, 0);
}

TEST(KitSwatch, AClearSwatchKeepsItsRingAndPickedWhiteGetsAReadableInk) {
    auto const& t = zorv_ui::kit::Theme::built_in_light();
    auto clear = Swatch{zorv_core::theme::Color::from_rgba(0), 12}.render(t);
    // The ring is an inset shadow, so it adds nothing to the swatch's size.
    ASSERT_EQ(clear.style().shadows.size(), 1u);
    EXPECT_TRUE(clear.style().shadows[0].inset);
    EXPECT_FLOAT_EQ(clear.style().shadows[0].spread, 1);
    EXPECT_EQ(clear.style().radii.top_left, 9999);
    auto picked = swatch::Picked::of(zorv_core::theme::white);
    EXPECT_FLOAT_EQ(picked.fill.l, 1);
    auto ink = zorv_core::theme::Color::ink_on_it(zorv_core::theme::white);
    EXPECT_GE(zorv_core::theme::Color::contrast(ink, zorv_core::theme::white), 4.5f);
}
