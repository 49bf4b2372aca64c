/*
 * Checks the kit's style vocabulary and how Text turns it into a concrete look. Names are parsed
 * into enums, enums are resolved against a theme into colours and lengths, and Text combines a
 * variant with its overrides. Most Text checks render straight from a theme and read the resulting
 * style; the one that needs real glyphs and heights goes through a window.
 */
#include "ui/kit/style.h"
#include "ui/kit/text.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;
using zorv_ui::kit::Theme;
using zorv_core::theme::Density;

namespace {

// Changes a copy of the built-in light theme, so the other values stay as the tests expect them
// and the built-in one is untouched.
Theme with_density(Density d) {
    Theme t = Theme::built_in_light();
    t.density = d;
    return t;
}

// The box of a Text and its one text child, laid out in a window.
struct Drawn {
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> window;
    // The text is captured by value because the closure runs again for later frames, after the
    // constructor's parameter is gone.
    explicit Drawn(zorv_ui::kit::Text t) {
        window = host.open({400, 200}, [t](gui::Window& w, gui::App& app) { return gui::Element(t.render(w, app).id("t")); });
        window->run_until_idle();
    }
};

}

TEST(KitStyle, OnlyExactLowerCaseNamesParse) {
    EXPECT_EQ(zorv_ui::kit::from_name<zorv_ui::kit::TextVariant>("body"), zorv_ui::kit::TextVariant::Body);
    EXPECT_EQ(zorv_ui::kit::from_name<zorv_ui::kit::TextVariant>("body-large"), zorv_ui::kit::TextVariant::BodyLarge);
    // Nothing is trimmed or case-folded. An unknown name gives an empty result instead of a
    // default, so callers have to handle it.
    for (auto bad : {"Body", "BODY", " body", "body ", ""})
        EXPECT_FALSE(zorv_ui::kit::from_name<zorv_ui::kit::TextVariant>(bad)) << bad;
    EXPECT_EQ(zorv_ui::kit::from_name<zorv_ui::kit::Radius>("full"), zorv_ui::kit::Radius::Full);
    EXPECT_EQ(zorv_ui::kit::from_name<zorv_ui::kit::Surface>("code"), zorv_ui::kit::Surface::Code);
    EXPECT_EQ(zorv_ui::kit::from_name<zorv_ui::kit::Weight>("semibold"), zorv_ui::kit::Weight::Semibold);
    EXPECT_EQ(zorv_ui::kit::from_name<zorv_ui::kit::ButtonVariant>("danger"), zorv_ui::kit::ButtonVariant::Danger);
    EXPECT_EQ(zorv_ui::kit::from_name<zorv_ui::kit::ButtonSize>("lg"), zorv_ui::kit::ButtonSize::Lg);
    EXPECT_FALSE(zorv_ui::kit::from_name<zorv_ui::kit::ButtonSize>("Lg"));
    EXPECT_EQ(zorv_ui::kit::from_name<zorv_ui::kit::Tone>("on-accent"), zorv_ui::kit::Tone(zorv_ui::kit::ToneName::OnAccent));
    // Not every kind of tone can be reached by name: "custom" is refused like an unknown word.
    EXPECT_FALSE(zorv_ui::kit::from_name<zorv_ui::kit::Tone>("custom"));
}

TEST(KitStyle, AccentToneIsAccentInkWhileAccentSurfaceIsAccent) {
    auto const& t = Theme::built_in_light();
    // The same word resolves to two colours, one for ink and one for a fill. The last check makes
    // sure they differ, otherwise a mix-up would go unnoticed.
    EXPECT_EQ(zorv_ui::kit::tone_color(*zorv_ui::kit::from_name<zorv_ui::kit::Tone>("accent"), t), t.accent_ink);
    EXPECT_EQ(zorv_ui::kit::surface_color(*zorv_ui::kit::from_name<zorv_ui::kit::Surface>("accent"), t), t.accent);
    EXPECT_NE(t.accent, t.accent_ink);
}

// A step is looked up, multiplied by the density and rounded to a whole pixel. Step 12 is 40, so
// compact gives 40 x 0.85 = 34 and roomy 40 x 1.15 = 46.
TEST(KitStyle, SpacingStepsFollowDensityWithHalvesAwayFromZero) {
    struct Case {
        unsigned step;
        Density density;
        float px;
    } cases[] = {
        {12, Density::Regular, 40}, {12, Density::Compact, 34}, {12, Density::Roomy, 46},
        {1, Density::Compact, 2},   {1, Density::Roomy, 2},      // 1.7 and 2.3 both go to 2
        {13, Density::Regular, 40}, {200, Density::Regular, 40},  // above 12 counts as 12
        {0, Density::Roomy, 0},     {9, Density::Roomy, 23},      // 20 x 1.15 = 23
    };
    for (auto c : cases)
        EXPECT_EQ(zorv_ui::kit::step_px(c.step, with_density(c.density)), c.px) << c.step;
    auto scaled = with_density(Density::Compact);
    scaled.scale = 2;
    // The theme's scale applies on top of the density: 34 x 2 = 68.
    EXPECT_EQ(zorv_ui::kit::step_px(12, scaled), 68);
}

TEST(KitStyle, TabularNumbersHoldOneFeature) {
    auto f = zorv_ui::kit::tabular_numbers();
    ASSERT_EQ(f.size(), 1u);
    // "tnum" is the OpenType feature for figures of equal width, and a value of 1 turns it on.
    EXPECT_EQ(f[0].tag, "tnum");
    EXPECT_EQ(f[0].value, 1);
}

TEST(KitStyle, LayeringBlendsByOpacity) {
    // The first colour is the base and the second is laid over it. Black at half opacity on white
    // gives mid grey, and the result stays opaque.
    auto grey = zorv_ui::kit::over(gui::white(), gui::black(), 0.5f);
    EXPECT_NEAR(gui::to_rgba(grey).r, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(grey.a, 1);
    // At opacity zero the base must come back exactly, so this compares the colours without a
    // tolerance.
    EXPECT_EQ(zorv_ui::kit::over(gui::white(), gui::black(), 0), gui::white());
}

// No theme is set around the text, so it falls back to the default one. The height is one line: 64
// x 1.2 = 76.8.
TEST(KitText, HeroOutsideAThemedSubtreeIs64PxOn76Point8) {
    auto t = zorv_ui::kit::Text::make("Hi");
    t.variant = zorv_ui::kit::TextVariant::Hero;
    Drawn d(t);
    auto runs = d.window->display_list().all<gui::GlyphRunPrimitive>();
    ASSERT_FALSE(runs.empty());
    EXPECT_FLOAT_EQ(runs[0]->font_size, 64);
    EXPECT_FLOAT_EQ(d.window->bounds("t")->size.height, 76.8f);
}

TEST(KitText, AWeightReplacesTheVariantsWeight) {
    auto t = zorv_ui::kit::Text::make("x");
    t.variant = zorv_ui::kit::TextVariant::Title;
    t.weight = zorv_ui::kit::Weight::Medium;
    auto box = t.render(Theme::built_in_light());
    // The override replaces the weight alone; the size still comes from the Title variant.
    EXPECT_EQ(box.style().text.size, 22);
    EXPECT_EQ(box.style().text.weight, 500);
}

// Truncating means one unwrapped line with an ellipsis, so a line clamp set beside it is dropped.
// The stored line count survives and applies again once truncate is off.
TEST(KitText, TruncateWinsOverLines) {
    auto t = zorv_ui::kit::Text::make("one two three four five six seven eight nine ten");
    t.truncate = true;
    t.lines = 3;
    auto box = t.render(Theme::built_in_light());
    EXPECT_EQ(box.style().text.ellipsis, true);
    EXPECT_EQ(box.style().text.no_wrap, true);
    EXPECT_FALSE(box.style().text.line_clamp);
    t.truncate = false;
    EXPECT_EQ(t.render(Theme::built_in_light()).style().text.line_clamp, 3);
}

TEST(KitText, MonoNumericAndStrikeKeepTheVariantsSize) {
    auto t = zorv_ui::kit::Text::make("12");
    // The three flags touch separate parts of the style, so they can be combined. The size of 13
    // is the default variant's.
    t.mono = t.numeric = t.strike = true;
    auto theme = Theme::built_in_light();
    auto box = t.render(theme);
    EXPECT_EQ(box.style().text.family, std::string(theme.fonts.mono));
    EXPECT_EQ(box.style().text.size, 13);
    EXPECT_EQ(box.style().text.features, zorv_ui::kit::tabular_numbers());
    EXPECT_EQ(box.style().text.strikethrough, true);
}
