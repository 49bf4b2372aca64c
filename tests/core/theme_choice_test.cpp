/*
 * Checks that a theme choice, an id plus adjustments kept per theme, comes through JSON unchanged.
 * The tests build a choice in memory, write it as compact text and compare exact strings, so key
 * order and number format are held fixed too. Reading takes two steps, json::parse and then
 * read_choice or read_adjustments. A last test covers the named app colors.
 */
#include "core/theme/choice.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::theme;

namespace {

std::string written(ThemeChoice const& choice) { return json::compact(choice_json(choice)); }

}

TEST(ThemeChoice, DefaultIsZorvWithoutForks) {
    EXPECT_EQ(written(ThemeChoice::default_choice()), R"({"id":"zorv"})");
    EXPECT_EQ(read_choice(json::parse("{}").value()).value(), ThemeChoice::default_choice());
}

TEST(ThemeChoice, KeepsAdjustmentsPerThemeAcrossSwitches) {
    ThemeChoice choice;
    choice.id = "paper";
    // Both adjustments and adjust work on the entry for the current choice.id, so the id must be
    // switched before the call that should see it.
    auto adjustments = ThemeChoice::adjustments(choice);
    adjustments.corners = 12;
    ThemeChoice::adjust(choice, adjustments);
    choice.id = "graphite";
    EXPECT_TRUE(Adjustments::is_empty(ThemeChoice::adjustments(choice)));
    choice.id = "paper";
    EXPECT_EQ(ThemeChoice::adjustments(choice).corners, 12.0f);

    // Resetting removes the entry, and empty forks are left out.
    ThemeChoice::adjust(choice, Adjustments{});
    EXPECT_TRUE(choice.forks.empty());
    EXPECT_EQ(written(choice), R"({"id":"paper"})");
}

TEST(ThemeChoice, WritesOnlySetFieldsInOrderAndReadsThemBack) {
    Adjustments all;
    all.app_colors = false;
    // A field counts as set once it has a value, so app_colors = false is an adjustment and must
    // be written.
    EXPECT_FALSE(Adjustments::is_empty(all));
    EXPECT_EQ(json::compact(adjustments_json(all)), R"({"appColors":false})");

    all.corners = 12.5f;
    all.text_size = 0.1f;  // written with the float's own digits
    all.accent = Accent{Accent::Ink{}};
    all.density = Density::Compact;
    all.sans = Sans::HelveticaNeue;
    all.mono = Mono::Menlo;
    all.fallback = Fallback::HiraginoSans;
    Adjustments corners;
    corners.corners = 3.0f;
    // zorv is given before meadow, yet the expected text has meadow first: forks are written in
    // key order.
    ThemeChoice choice{"zorv", {{"zorv", all}, {"meadow", corners}}};
    std::string const text = written(choice);
    EXPECT_EQ(text, R"({"id":"zorv","forks":{"meadow":{"corners":3.0},"zorv":{"accent":"ink","corners":12.5,)"
                    R"("density":"compact","textSize":0.1,"sans":"helvetica-neue","mono":"menlo",)"
                    R"("fallback":"hiragino-sans","appColors":false}}})");
    EXPECT_EQ(read_choice(json::parse(text).value()).value(), choice);
}

TEST(ThemeChoice, ReadsAColourStringAccentAsACustomPair) {
    // The unknown key later is skipped and the null corners count as unset; neither makes the read
    // fail.
    auto adjustments = read_adjustments(json::parse(R"({"accent":"#2160E8","later":1,"corners":null})").value()).value();
    EXPECT_EQ(adjustments.accent, Accent::custom(Color::from_rgb(0x2160E8)));
    EXPECT_FALSE(adjustments.corners);
    EXPECT_EQ(json::compact(adjustments_json(adjustments)), R"({"accent":{"light":"#2160E8","dark":"#5283ED"}})");
}

TEST(ThemeChoice, RefusesValuesOfTheWrongShape) {
    struct Case { std::string_view json; std::string_view error; };
    // The column is where the offending token ends: in the first case "Roomy" fills columns 30 to
    // 36, and in the last the second id key ends at 14.
    Case const cases[] = {
        {R"({"forks":{"paper":{"density":"Roomy"}}})",
         "unknown variant `Roomy`, expected one of `compact`, `regular`, `roomy` at line 1 column 36"},
        {R"({"forks":{"paper":{"corners":"9"}}})", "invalid type: string \"9\", expected f32 at line 1 column 32"},
        {R"({"id":7})", "invalid type: integer `7`, expected a string at line 1 column 7"},
        {R"({"id":"a","id":"b"})", "duplicate field `id` at line 1 column 14"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(read_choice(json::parse(c.json).value()).error().to_string(), c.error);
    }
}

TEST(AppColor, LooksUpExactNamesAndFallsBackToOrange) {
    EXPECT_EQ(app_color("teal"), (AppColor{"teal", Color::from_rgb(0x1E9AAE), white}));
    EXPECT_EQ(app_color("sand").ink, Color::from_rgb(0x111113));
    // Wrong case, an empty name and an unknown name all give orange without an error.
    for (auto name : {"Teal", "", "Orange", "purple"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(app_color(name).name, "orange");
        EXPECT_EQ(app_color(name).fill, Color::from_rgb(0xFF4F00));
    }
    EXPECT_EQ(app_colors().size(), 9u);
    EXPECT_EQ(app_colors()[8].name, "sand");
}
