#include "ui/kit/style.h"
#include "ui/kit/text.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;
using style::Theme;
using zorv_core::theme::Density;

namespace {

Theme with_density(Density d) {
    Theme t = Theme::built_in_light();
    t.density = d;
    return t;
}

// The box of a Text and its one text child, laid out in a window.
struct Drawn {
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> window;
    explicit Drawn(text::Text t) {
        window = host.open({400, 200}, [t](gui::Window& w, gui::App& app) { return gui::Element(t.render(w, app).id("t")); });
        window->run_until_idle();
    }
};

}

TEST(KitStyle, OnlyExactLowerCaseNamesParse) {
    EXPECT_EQ(style::from_name<style::TextVariant>("body"), style::TextVariant::Body);
    EXPECT_EQ(style::from_name<style::TextVariant>("body-large"), style::TextVariant::BodyLarge);
    for (auto bad : {"Body", "BODY", " body", "body ", ""})
        EXPECT_FALSE(style::from_name<style::TextVariant>(bad)) << bad;
    EXPECT_EQ(style::from_name<style::Radius>("full"), style::Radius::Full);
    EXPECT_EQ(style::from_name<style::Surface>("code"), style::Surface::Code);
    EXPECT_EQ(style::from_name<style::Weight>("semibold"), style::Weight::Semibold);
    EXPECT_EQ(style::from_name<style::ButtonVariant>("danger"), style::ButtonVariant::Danger);
    EXPECT_EQ(style::from_name<style::ButtonSize>("lg"), style::ButtonSize::Lg);
    EXPECT_FALSE(style::from_name<style::ButtonSize>("Lg"));
    EXPECT_EQ(style::from_name<style::Tone>("on-accent"), style::Tone(style::ToneName::OnAccent));
    EXPECT_FALSE(style::from_name<style::Tone>("custom"));
}

TEST(KitStyle, AccentToneIsAccentInkWhileAccentSurfaceIsAccent) {
    auto const& t = Theme::built_in_light();
    EXPECT_EQ(style::tone_color(*style::from_name<style::Tone>("accent"), t), t.accent_ink);
    EXPECT_EQ(style::surface_color(*style::from_name<style::Surface>("accent"), t), t.accent);
    EXPECT_NE(t.accent, t.accent_ink);
}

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
        EXPECT_EQ(style::step_px(c.step, with_density(c.density)), c.px) << c.step;
    auto scaled = with_density(Density::Compact);
    scaled.scale = 2;
    EXPECT_EQ(style::step_px(12, scaled), 68);
}

TEST(KitStyle, TabularNumbersHoldOneFeature) {
    auto f = style::tabular_numbers();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].tag, "tnum");
    EXPECT_EQ(f[0].value, 1);
}

TEST(KitStyle, LayeringBlendsByOpacity) {
    auto grey = style::over(gui::white(), gui::black(), 0.5f);
    EXPECT_NEAR(gui::to_rgba(grey).r, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(grey.a, 1);
    EXPECT_EQ(style::over(gui::white(), gui::black(), 0), gui::white());
}

TEST(KitText, HeroOutsideAThemedSubtreeIs64PxOn76Point8) {
    auto t = text::Text::make("Hi");
    t.variant = style::TextVariant::Hero;
    Drawn d(t);
    auto runs = d.window->display_list().all<gui::GlyphRunPrimitive>();
    ASSERT_FALSE(runs.empty());
    EXPECT_FLOAT_EQ(runs[0]->font_size, 64);
    EXPECT_FLOAT_EQ(d.window->bounds("t")->size.height, 76.8f);
}

TEST(KitText, AWeightReplacesTheVariantsWeight) {
    auto t = text::Text::make("x");
    t.variant = style::TextVariant::Title;
    t.weight = style::Weight::Medium;
    auto box = t.render(Theme::built_in_light());
    EXPECT_EQ(box.style().text.size, 22);
    EXPECT_EQ(box.style().text.weight, 500);
}

TEST(KitText, TruncateWinsOverLines) {
    auto t = text::Text::make("one two three four five six seven eight nine ten");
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
    auto t = text::Text::make("12");
    t.mono = t.numeric = t.strike = true;
    auto theme = Theme::built_in_light();
    auto box = t.render(theme);
    EXPECT_EQ(box.style().text.family, std::string(theme.fonts.mono));
    EXPECT_EQ(box.style().text.size, 13);
    EXPECT_EQ(box.style().text.features, style::tabular_numbers());
    EXPECT_EQ(box.style().text.strikethrough, true);
}
