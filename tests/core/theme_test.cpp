/*
 * Checks the built-in themes and how a ThemeSpec, a set of Adjustments and a mode settle into a
 * finished Theme. The presets are compared with fixed values first, since the later tests use them
 * as their starting point. After that, tests change a few adjustments at a time and look at the
 * colors, radii, text sizes and fonts that result. ThemeSpec::resolved is checked beside
 * ThemeSpec::theme, as it shows which adjustments still count once they are held against the spec.
 */
#include "core/theme/presets.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::theme;

namespace {

constexpr Color rgb(std::uint32_t v) { return Color::from_rgb(v); }
Accent pair(std::uint32_t light, std::uint32_t dark) { return Accent{Accent::Custom{rgb(light), rgb(dark)}}; }

// The result of find is dereferenced unchecked, so id must be that of a built-in theme, in its
// exact case.
ThemeSpec preset(std::string_view id) { return *ThemeSpec::find(theme::built_in(), id); }

// Expected radii are written with two decimals, so a difference of up to half a hundredth is
// accepted.
void expect_radii(Radii r, float small, float medium, float large, float extra) {
    EXPECT_NEAR(r.small, small, 0.005f);
    EXPECT_NEAR(r.medium, medium, 0.005f);
    EXPECT_NEAR(r.large, large, 0.005f);
    EXPECT_NEAR(r.extra_large, extra, 0.005f);
}

}

TEST(ThemePresets, AreTheFourBuiltInThemesInOrder) {
    auto const specs = theme::built_in();
    // An ASSERT, because the lines below index up to specs[3] and must not run on a shorter list.
    ASSERT_EQ(specs.size(), 4u);
    EXPECT_EQ(specs[0].id, "zorv");
    EXPECT_EQ(specs[0].name, "tallowin");
    EXPECT_EQ(specs[1].id, "paper");
    EXPECT_EQ(specs[2].id, "graphite");
    EXPECT_EQ(specs[3].id, "meadow");
    EXPECT_EQ(specs[3].corners, 12.0f);
    // The last byte is the alpha: the dark accent 0xFF5A14 at 0x26, which is 38 of 255 or about
    // 15%.
    EXPECT_EQ(specs[0].dark[Role::AccentSoft], Color::from_rgba(0xFF5A1426));
    EXPECT_EQ(specs[1].light[Role::Line], rgb(0xE4DCCB));  // the seed's line is kept
    EXPECT_EQ(ThemeSpec::zorv(), specs[0]);
}

TEST(ThemePresets, FindIsExactAndCaseSensitive) {
    auto const specs = theme::built_in();
    EXPECT_EQ(ThemeSpec::find(specs, "paper")->name, "Paper");
    EXPECT_FALSE(ThemeSpec::find(specs, "Paper"));
    EXPECT_FALSE(ThemeSpec::find(specs, ""));
}

TEST(ThemePresets, SwatchesStartWithTheOwnAccentAndEndWithInk) {
    auto const zorv = ThemeSpec::zorv().swatches;
    // Six standard pairs and the ink make seven. The theme's own pair goes first and isn't
    // repeated when it is a standard one.
    std::vector<Accent> const expected_zorv{pair(0xFF4F00, 0xFF5A14), pair(0x2160E8, 0x6E98FF), pair(0x0E8A51, 0x38C682),
                                            pair(0x6B4EFF, 0x9D8BFF), pair(0xD9367A, 0xF0649F), pair(0xC98A00, 0xF2AA3D),
                                            Accent{Accent::Ink{}}};
    EXPECT_EQ(zorv, expected_zorv);  // its own pair is a standard one and appears once

    // Paper's own pair isn't a standard one, so it takes a place and the last standard pair,
    // 0xC98A00 with 0xF2AA3D, drops out. The list stays at seven.
    std::vector<Accent> const expected_paper{pair(0xC8371E, 0xE0573C), pair(0xFF4F00, 0xFF5A14), pair(0x2160E8, 0x6E98FF),
                                             pair(0x0E8A51, 0x38C682), pair(0x6B4EFF, 0x9D8BFF), pair(0xD9367A, 0xF0649F),
                                             Accent{Accent::Ink{}}};
    EXPECT_EQ(preset("paper").swatches, expected_paper);
    EXPECT_EQ(theme::swatches_around(pair(0xC98A00, 0xF2AA3D)).size(), 7u);
}

TEST(ThemeSpec, WithoutAdjustmentsGivesTheSpecsOwnValues) {
    auto const spec = ThemeSpec::zorv();
    auto const light = ThemeSpec::theme(spec, {}, Mode::Light);
    EXPECT_EQ(light.colors, spec.light);
    EXPECT_FALSE(light.is_dark);
    expect_radii(light.radii, 6, 9, 12, 16);
    // These are the base sizes, for a text size of 13; other text sizes scale from them.
    EXPECT_EQ(light.text_scale.sizes, (std::array<float, 9>{11.5f, 12, 13, 14, 16, 22, 26, 30, 64}));
    EXPECT_EQ(light.fonts, (Fonts{"Geist", "Geist Mono", std::nullopt}));
    EXPECT_EQ(light.density, Density::Regular);
    EXPECT_TRUE(light.app_colors);

    auto const dark = Theme::dark();
    EXPECT_TRUE(dark.is_dark);
    EXPECT_EQ(dark.colors, spec.dark);
    EXPECT_EQ(Theme::light().colors, spec.light);
    // Paper has corners of 7, and the other radii keep fixed ratios to that: 7 x 2/3 = 4.67, 7 x
    // 4/3 = 9.33 and 7 x 16/9 = 12.44.
    expect_radii(ThemeSpec::theme(preset("paper"), {}, Mode::Dark).radii, 4.67f, 7, 9.33f, 12.44f);
}

TEST(ThemeSpec, ClampsCornersAndTextSize) {
    struct Case { float corners; float text_size; float settled_corners; std::array<float, 9> scale; };
    // Each size is the base size times the text size over 13, rounded to the nearest half pixel.
    // In the first row 11.5 x 15 / 13 = 13.27 gives 13.5 and 64 x 15 / 13 = 73.85 gives 74.
    // Corners are held to 0 to 20 and the text size to 11 to 17, where a theme file with such
    // values is refused.
    Case const cases[] = {
        {25, 15, 20, {13.5f, 14, 15, 16, 18.5f, 25.5f, 30, 34.5f, 74}},
        {-3, 10, 0, {9.5f, 10, 11, 12, 13.5f, 18.5f, 22, 25.5f, 54}},   // 10 acts as 11
        {9, 18, 9, {15, 15.5f, 17, 18.5f, 21, 29, 34, 39, 83.5f}},       // 18 acts as 17
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.corners);
        Adjustments adjustments;
        adjustments.corners = c.corners;
        adjustments.text_size = c.text_size;
        auto const theme = ThemeSpec::theme(ThemeSpec::zorv(), adjustments, Mode::Light);
        EXPECT_EQ(theme.radii, radii_for(c.settled_corners));
        EXPECT_EQ(theme.text_scale.sizes, c.scale);
    }
    EXPECT_EQ(radii_for(0), (Radii{0, 0, 0, 0}));
}

// A size that falls on a quarter pixel rounds up to the next half pixel; taken through a
// float factor t / 13 it lands a hair below the quarter and rounds down instead.
TEST(ThemeSpec, TextScaleRoundsExactQuartersAwayFromZero) {
    // The base size at index 6 is 26, twice 13, so the result is exactly twice the text size and
    // lands on a quarter: 2 x 13.625 = 27.25.
    EXPECT_EQ(text_scale_for(13.625f).sizes[6], 27.5f);  // 26 x 13.625 / 13 = 27.25
    EXPECT_EQ(text_scale_for(14.875f).sizes[6], 30.0f);  // 29.75
    EXPECT_EQ(text_scale_for(13.625f).sizes[0], 12.0f);  // 12.05...: no half, no change
}

TEST(ThemeSpec, AnAccentEqualToTheOwnPairKeepsTheHandSetRoles) {
    auto const zorv = ThemeSpec::zorv();
    Adjustments own;
    own.accent = pair(0xFF4F00, 0xFF5A14);
    EXPECT_EQ(ThemeSpec::theme(zorv, own, Mode::Light).colors, zorv.light);
    // An accent equal to the theme's own pair is dropped as no change. Without that, the accent
    // roles would be derived again and the hand-set ones lost.
    EXPECT_FALSE(ThemeSpec::resolved(zorv, own).accent);

    // The same pair on another theme replaces the accent roles by derived values.
    auto const paper = preset("paper");
    auto const colors = ThemeSpec::theme(paper, own, Mode::Light).colors;
    EXPECT_EQ(colors[Role::Accent], rgb(0xFF4F00));
    // In light mode the accent text is the accent moved towards black until it reaches 5:1 on the
    // panel of the theme in use, here paper's.
    EXPECT_EQ(colors[Role::AccentInk], Color::until_contrast(rgb(0xFF4F00), paper.light[Role::Panel], black, 5.0f));
    EXPECT_NE(colors[Role::AccentInk], zorv.light[Role::AccentInk]);
    EXPECT_EQ(ThemeSpec::resolved(paper, own).accent, own.accent);
}

TEST(ThemeSpec, InkAccentUsesTheInkAndThePanel) {
    Adjustments adjustments;
    adjustments.accent = Accent{Accent::Ink{}};
    // Both modes are needed because the ink accent has no color of its own: it takes the ink and
    // panel of whichever palette is shown.
    for (auto mode : {Mode::Light, Mode::Dark}) {
        auto const spec = preset("graphite");
        auto const& own = mode == Mode::Light ? spec.light : spec.dark;
        auto const colors = ThemeSpec::theme(spec, adjustments, mode).colors;
        EXPECT_EQ(colors[Role::Accent], own[Role::Ink]);
        EXPECT_EQ(colors[Role::AccentInk], own[Role::Ink]);
        EXPECT_EQ(colors[Role::OnAccent], own[Role::Panel]);
    }
}

TEST(ThemeSpec, AdjustedFontsAndDensityAreSettled) {
    Adjustments adjustments;
    adjustments.sans = Sans::Charter;
    adjustments.mono = Mono::CourierNew;
    adjustments.fallback = Fallback::HiraginoMaru;
    adjustments.density = Density::Roomy;
    adjustments.app_colors = false;
    auto const theme = ThemeSpec::theme(ThemeSpec::zorv(), adjustments, Mode::Dark);
    // The fallback settles into one string of family names separated by commas, in order of
    // preference. With the System fallback this field is nullopt.
    EXPECT_EQ(theme.fonts, (Fonts{"Charter", "Courier New", std::string("Motoya L Maruberi,M PLUS Rounded 1c,Kosugi Maru,Zen Maru Gothic")}));
    EXPECT_EQ(theme.density, Density::Roomy);
    EXPECT_FALSE(theme.app_colors);
    auto const look = ThemeSpec::resolved(ThemeSpec::zorv(), adjustments);
    EXPECT_EQ(look.sans, Sans::Charter);
    // Corners were not adjusted, so resolved fills in the spec's own 9.
    EXPECT_EQ(look.corners, 9.0f);
}
