/*
 * Checks the small display parts: initials, tiles, badges, spacers, avatars and the progress bar.
 * Most are rendered with a theme alone and judged by the style they return. The avatar and the
 * progress bar need a headless window, because their text size and fill width are read from what
 * was laid out and drawn.
 */
#include "ui/kit/display.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;
using zorv_ui::kit::Theme;

TEST(KitDisplay, AnInitialIsOneUpperCasedCharacterOfTheTrimmedName) {
    // Upper-casing can lengthen the text: a sharp s becomes "SS". Its literal is split in two
    // because a hex escape takes in all hex digits that follow, and the "a" of "ara" is one.
    struct Case {
        char const* name;
        char const* initial;
    } cases[] = {{"  \xC3\xA9va \t", "\xC3\x89"}, {"\xC3\x9F" "ara", "SS"}, {"   ", ""}, {"", ""}, {"bob", "B"},
                 {"\xE2\x80\x83zoe", "Z"}};  // an em space is white space too
    for (auto c : cases)
        EXPECT_EQ(display::initial(c.name), c.initial) << c.name;
}

// The radius is 0.29 of the size, rounded, then held between 5 and 11. For 24 that is 6.96, so 7,
// which needs no clamping.
TEST(KitDisplay, TileCornersAndStrokesFollowItsSize) {
    auto const& t = Theme::built_in_light();
    EXPECT_EQ((Tile{std::string("blue"), 40, {}}.render(t).style().radii.top_left), 11);  // 11.6 -> 12, clamped
    EXPECT_EQ((Tile{std::string("blue"), 14, {}}.render(t).style().radii.top_left), 5);   // 4.06 -> 4, clamped
    EXPECT_EQ((Tile{std::string("blue"), 24, {}}.render(t).style().radii.top_left), 7);
    // Every tile has its inner ring, a picked one in ink.
    auto picked = Tile{zorv_core::theme::Color::from_rgb(0x336699), 32, {}}.render(t);
    ASSERT_EQ(picked.style().shadows.size(), 1u);
    EXPECT_TRUE(picked.style().shadows[0].inset);
}

TEST(KitDisplay, BadgesAreNeutralWithABorderAndPickedColoursWin) {
    auto const& t = Theme::built_in_light();
    // Without a picked colour the badge takes the theme's raised surface and a 1 px border, even
    // in the Ink tone.
    Badge ink{std::nullopt, "Draft", zorv_ui::kit::Tone(zorv_ui::kit::ToneName::Ink), std::nullopt};
    auto b = ink.render(t);
    EXPECT_EQ(b.style().background.solid, t.raised);
    EXPECT_EQ(b.style().layout.border.top, 1);
    EXPECT_EQ(b.style().layout.padding.left, gui::px(7));
    // Given both a colour and a tone, the colour fills the badge, and a single shadow takes the
    // place of the border.
    Badge both{zorv_core::theme::Color::from_rgb(0xffffff), "Mine", zorv_ui::kit::Tone(zorv_ui::kit::ToneName::Bad), std::nullopt};
    auto p = both.render(t);
    EXPECT_EQ(p.style().background.solid, zorv_ui::theme::hsla(0xffffffff));
    EXPECT_EQ(p.style().shadows.size(), 1u);
    EXPECT_EQ(p.style().layout.border.top, 0);
}

TEST(KitDisplay, SpacerStepsAndAvatarInitialSize) {
    // A copy, not a reference as in the other tests, because the density is changed below.
    auto t = Theme::built_in_light();
    EXPECT_EQ(Spacer{15}.render(t).style().layout.basis, gui::px(40));
    t.density = zorv_core::theme::Density::Compact;
    EXPECT_EQ(Spacer{3}.render(t).style().layout.basis, gui::px(5));
    gui::headless::Host host;
    auto w = host.open({100, 100}, [](gui::Window& win, gui::App& app) { return gui::Element(Avatar{{}, "ann", {}, 30}.render(win, app)); });
    w->run_until_idle();
    auto runs = w->display_list().all<gui::GlyphRunPrimitive>();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FLOAT_EQ(runs[0]->font_size, 14);  // 30 x 0.46 = 13.8
}

TEST(KitDisplay, ProgressGlidesFromWhatItShowsAndClampsItsValue) {
    gui::headless::Host host;
    // The builder reads this by reference, and the window cannot notice a change to a plain float;
    // hence the refresh after each new value.
    float value = 0.6f;
    auto w = host.open({200, 50}, [&](gui::Window& win, gui::App& app) {
        return gui::Element(gui::div().w(200).child(Progress{"p", value}.render(win, app)));
    });
    w->run_until_idle();
    EXPECT_FLOAT_EQ(w->bounds("p-fill")->size.width, 0);
    w->advance(gui::Duration::ms(250));
    // Halfway through a 500 ms glide that slows towards its end, 1 - 0.5^3 = 0.875 of the way is
    // done: 200 x 0.6 x 0.875 = 105 px.
    EXPECT_NEAR(w->bounds("p-fill")->size.width, 200 * 0.6f * 0.875f, 0.01);
    value = 1.4f;
    // With motion reduced the fill jumps to its end, so the clamped widths can be read without
    // moving the clock: 1.4 counts as 1 and -0.3 as 0.
    host.app().set_reduce_motion(true);
    w->window().refresh();
    w->run_until_idle();
    EXPECT_FLOAT_EQ(w->bounds("p-fill")->size.width, 200);
    value = -0.3f;
    w->window().refresh();
    w->run_until_idle();
    EXPECT_FLOAT_EQ(w->bounds("p-fill")->size.width, 0);
}
