/*
 * Checks how colours and core themes become the UI's Theme, and which Theme a window gets. Pure
 * conversions are compared with worked values or with the core theme they came from. The window
 * tests open headless windows with a chosen appearance, then force a mode or set themes through
 * app state and ask for_apps or of again. The state they touch is held per window or, for
 * ScopedThemes, in an app global. The last tests cover values derived from a Theme: tiles,
 * shadows, the focus ring and fonts.
 */
#include "ui/theme/theme.h"

#include "core/theme/choice.h"
#include "core/theme/definition.h"
#include "core/theme/presets.h"
#include "gui/headless/host.h"

#include <gtest/gtest.h>

namespace {

using zorv_ui::theme::Mode;
using zorv_ui::theme::Theme;
using zorv_ui::theme::Themes;
namespace core = zorv_core::theme;

// The content is an empty div, as the tests use only the window's appearance, theme and redraw
// state.
std::unique_ptr<gui::headless::TestWindow> open(gui::headless::Host& host, gui::Appearance appearance) {
    gui::WindowOptions options;
    options.appearance = appearance;
    return host.open({200, 100}, [](gui::Window&, gui::App&) { return gui::Element(gui::div()); }, options);
}

// The input is packed as 0xRRGGBBAA, and each output is a fraction from 0 to 1, hue included:
// green, a third of the way round, is 1/3. For 0xFF00FFFF, (green - blue) / range is -1, a sixth
// of that is -1/6, and adding a full turn gives 5/6.
TEST(UiTheme, ConvertsRgbaToHsla) {
    struct Case {
        std::uint32_t rgba;
        gui::Hsla hsla;
    } const cases[] = {
        {0x000000FF, {0, 0, 0, 1}},
        {0xFFFFFFFF, {0, 0, 1, 1}},
        {0x80808080, {0, 0, 128 / 255.f, 128 / 255.f}},  // grey: no hue, no saturation
        {0xFF0000FF, {0, 1, 0.5f, 1}},
        {0x00FF00FF, {1 / 3.f, 1, 0.5f, 1}},
        {0x0000FFFF, {2 / 3.f, 1, 0.5f, 1}},
        {0xFF00FFFF, {5 / 6.f, 1, 0.5f, 1}},  // red is max and green < blue: wraps below 0
    };
    for (auto const& c : cases) {
        // The trace prints the number in decimal, so 0xFF0000FF shows as 4278190335.
        SCOPED_TRACE(c.rgba);
        auto got = zorv_ui::theme::hsla(c.rgba);
        // FLOAT_EQ allows a few units of rounding, which values such as 1/3 need.
        EXPECT_FLOAT_EQ(got.h, c.hsla.h);
        EXPECT_FLOAT_EQ(got.s, c.hsla.s);
        EXPECT_FLOAT_EQ(got.l, c.hsla.l);
        EXPECT_FLOAT_EQ(got.a, c.hsla.a);
    }
}

// Ink is the one colour 0x0D0D0F with a given opacity. Out of range values go to the nearest end:
// 1.5 gives 1 and -1 gives 0.
TEST(UiTheme, InkClampsItsOpacity) {
    EXPECT_FLOAT_EQ(zorv_ui::theme::ink(1.5f).a, 1);
    EXPECT_FLOAT_EQ(zorv_ui::theme::ink(-1).a, 0);
    EXPECT_FLOAT_EQ(zorv_ui::theme::ink(0.5f).a, 0.5f);
    EXPECT_EQ(zorv_ui::theme::ink(1), zorv_ui::theme::hsla(0x0D0D0FFF));
}

TEST(UiTheme, FromCoreCopiesEveryRoleAndMetric) {
    core::Adjustments adjusted;
    adjusted.corners = 4.f;
    adjusted.text_size = 15.f;
    auto core_theme = core::ThemeSpec::theme(core::ThemeSpec::zorv(), adjusted, core::Mode::Dark);
    auto t = Theme::from_core(core_theme);
    // Expected values are read from core_theme itself, so the test pins down which role lands in
    // which field and survives a change of palette.
    EXPECT_EQ(t.bg, zorv_ui::theme::hsla(core_theme.colors[core::Role::Bg].rgba));
    EXPECT_EQ(t.tile_dark, zorv_ui::theme::hsla(core_theme.colors[core::Role::TileDark].rgba));
    EXPECT_EQ(t.accent_ink, zorv_ui::theme::hsla(core_theme.colors[core::Role::AccentInk].rgba));
    EXPECT_FLOAT_EQ(t.radii.md, core_theme.radii.medium);
    EXPECT_EQ(t.text_scale, core_theme.text_scale.sizes);
    EXPECT_EQ(t.fonts.sans, "Geist");
    EXPECT_EQ(t.fonts.mono, "Geist Mono");
    EXPECT_TRUE(t.dark);
    EXPECT_FLOAT_EQ(t.scale, 1);
}

TEST(UiTheme, WindowModeFollowsAppearanceUnlessForced) {
    gui::headless::Host host;
    auto& app = host.app();
    auto light = open(host, gui::Appearance::Light);
    auto dark = open(host, gui::Appearance::Dark);
    EXPECT_EQ(Theme::for_apps(light->window(), app), Theme::built_in_light());
    EXPECT_EQ(Theme::for_apps(dark->window(), app), Theme::built_in_dark());

    // Only the light window is forced. The appearance it was opened with stays Light, so getting
    // the dark theme proves that the forced mode wins.
    zorv_ui::theme::force_mode(light->window(), Mode::Dark, app);
    EXPECT_TRUE(zorv_ui::theme::mode_of(light->window(), app));
    EXPECT_EQ(Theme::for_apps(light->window(), app), Theme::built_in_dark());
    // System takes the forced mode away instead of being kept as one, so mode_of is empty again.
    zorv_ui::theme::force_mode(light->window(), Mode::System, app);
    EXPECT_FALSE(zorv_ui::theme::mode_of(light->window(), app));
}

// Outside a scoped theme, Theme::of takes the colours of the window's themes but replaces radii,
// text scale and density with fixed ones.
TEST(UiTheme, OfGivesFixedMetricsOutsideScopedThemes) {
    gui::headless::Host host;
    auto& app = host.app();
    auto window = open(host, gui::Appearance::Light);
    core::Adjustments adjusted;
    // These adjustments have to differ from the fixed metrics, or the comparisons below would pass
    // without any replacement. The last check of the first group confirms this for the radii.
    adjusted.corners = 3.f;
    adjusted.text_size = 17.f;
    adjusted.density = core::Density::Roomy;
    auto spec = core::ThemeSpec::zorv();
    auto themes = Themes::from_core(core::ThemeSpec::theme(spec, adjusted, core::Mode::Light),
                                    core::ThemeSpec::theme(spec, adjusted, core::Mode::Dark));
    zorv_ui::theme::use_themes(window->window(), themes, app);

    auto t = Theme::of(window->window(), app);
    EXPECT_EQ(t.radii, zorv_ui::theme::fixed_radii);
    EXPECT_EQ(t.text_scale, zorv_ui::theme::fixed_text_scale);
    EXPECT_EQ(t.density, core::Density::Regular);
    // The window was opened Light, so the accent comes from the light half of the pair.
    EXPECT_EQ(t.accent, themes.light.accent);
    EXPECT_NE(themes.light.radii, zorv_ui::theme::fixed_radii);

    // Pushed by hand to put a theme in scope without drawing anything.
    app.global<zorv_ui::theme::ScopedThemes>().stack.push_back(themes.light);
    EXPECT_EQ(Theme::of(window->window(), app), themes.light);  // a scoped theme is unchanged
    app.global<zorv_ui::theme::ScopedThemes>().stack.clear();
}

TEST(UiTheme, EqualThemesRedrawOnce) {
    gui::headless::Host host;
    auto& app = host.app();
    auto window = open(host, gui::Appearance::Light);
    // Finishes the first draw, so that needs_draw below can only be due to the new themes.
    window->run_until_idle();
    auto themes = Themes::from_core(core::Theme::light(), core::Theme::dark());
    // Makes the pair differ from what the window shows; equal themes would ask for no redraw.
    themes.light.accent = zorv_ui::theme::hsla(0x123456FF);
    zorv_ui::theme::use_themes(window->window(), themes, app);
    EXPECT_TRUE(window->window().needs_draw());
    window->run_until_idle();
    // The same pair again compares equal to the one in use, so the window stays clean.
    zorv_ui::theme::use_themes(window->window(), themes, app);
    EXPECT_FALSE(window->window().needs_draw());
}

TEST(UiTheme, AppTileFollowsAppColours) {
    auto t = Theme::built_in_light();
    auto orange = core::app_color("orange");
    // An unknown name falls back to the orange tile.
    EXPECT_EQ(Theme::app_tile(t, "no-such-colour"),
              std::pair(zorv_ui::theme::hsla(orange.fill.rgba), zorv_ui::theme::hsla(orange.ink.rgba)));
    // With app colours off, the name no longer matters and the tile takes the theme's accent pair.
    t.app_colors = false;
    EXPECT_EQ(Theme::app_tile(t, "blue"), std::pair(t.accent, t.on_accent));
}

TEST(UiTheme, ShadowListsInsetOnlyTheDarkHighlights) {
    auto dark = Theme::built_in_dark();
    auto light = Theme::built_in_light();
    // The list works because all three functions have the same signature. In each dark list the
    // inset highlight must come first; the light lists have none.
    for (auto make : {&Theme::shadow_pop, &Theme::shadow_menu, &Theme::shadow_panel}) {
        auto d = make(dark);
        EXPECT_TRUE(d[0].inset);
        for (std::size_t i = 1; i < d.size(); ++i)
            EXPECT_FALSE(d[i].inset);
        for (auto const& s : make(light))
            EXPECT_FALSE(s.inset);
    }
    auto menu = Theme::shadow_menu(dark);
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[2].color, dark.line2);
    EXPECT_FLOAT_EQ(menu[2].spread, 1);
    EXPECT_FLOAT_EQ(Theme::shadow_pop(light)[1].blur, 70);
    EXPECT_EQ(Theme::shadow_pop(light)[1].color, zorv_ui::theme::ink(0.22f));
    // The accent's own alpha is multiplied, not replaced: an opaque accent gives 0.45 and one at
    // 0.5 gives 0.225.
    EXPECT_FLOAT_EQ(Theme::focus_ring(dark).a, dark.accent.a * 0.45f);
}

TEST(UiTheme, FontsCarryTheFallbackFamily) {
    auto t = Theme::built_in_light();
    t.fonts.fallback = std::nullopt;
    // Without a fallback family the result is an empty optional, not an empty list.
    EXPECT_FALSE(Theme::font_fallbacks(t));
    EXPECT_EQ(Theme::mono_font(t).family, "Geist Mono");
    t.fonts.fallback = "Hiragino Sans";
    EXPECT_EQ(Theme::sans_font(t).fallbacks, std::vector<std::string>{"Hiragino Sans"});
    EXPECT_EQ(Theme::sans_font(t).weight, 400);
}

}
