/*
 * Feeds theme files, as a file stem and its JSON bytes, to ThemeSpec::from_file and checks the
 * spec or the refusal that comes back. Small builders put the JSON together around two sound
 * palettes, so a test spells out just the part it is about. The accepting tests follow a file from
 * its seed colors through the derived palette to the overrides laid on it. The refusing tests
 * compare whole messages, so wording, column numbers and the order of the checks are all held
 * fixed.
 */
#include "core/theme/file.h"
#include "core/theme/palette.h"
#include "core/theme/presets.h"
#include "core/theme/definition.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::theme;

namespace {

constexpr Color rgb(std::uint32_t v) { return Color::from_rgb(v); }

// The four seeds a palette can't do without. Both sets pass the contrast checks, so a refusal in a
// test comes from what that test changed.
constexpr std::string_view light_four = R"({"bg":"#EFE9DD","panel":"#FBF8F2","ink":"#2B2620","accent":"#C8371E"})";
constexpr std::string_view dark_four = R"({"bg":"#191613","panel":"#221E1A","ink":"#EFE8DC","accent":"#E0573C"})";

// A minimal file with `extra` members before the palettes.
std::string file_with(std::string_view extra, std::string_view light = light_four, std::string_view dark = dark_four) {
    // The extra members come first so that the columns in the expected errors can be counted from
    // the opening brace, whatever the palettes hold. The comma is left out when there are none, as
    // it would break the JSON.
    return "{" + std::string(extra) + (extra.empty() ? "" : ",") + R"("name":"Notebook","light":)" + std::string(light) +
           R"(,"dark":)" + std::string(dark) + "}";
}

// Replaces the name instead of adding one, because a second name member would be refused as a
// duplicate before its length is looked at.
std::string named(std::string_view name) {
    return R"({"name":")" + std::string(name) + R"(","light":)" + std::string(light_four) + R"(,"dark":)" +
           std::string(dark_four) + "}";
}

// Folds both outcomes into one string, so that a table row can be compared directly. "ok" stands
// for a spec that was accepted.
std::string refusal(std::string_view stem, std::string_view bytes) {
    auto spec = ThemeSpec::from_file(stem, bytes);
    return spec ? "ok" : spec.error();
}

}

TEST(ThemeFile, AMinimalFileTakesTheDefaultsAndDerivedPalettes) {
    auto spec = ThemeSpec::from_file("notebook", file_with(R"("description":"  Warm  ")")).value();
    EXPECT_EQ(spec.id, "notebook");
    EXPECT_EQ(spec.name, "Notebook");
    EXPECT_EQ(spec.description, "Warm");
    // The leading nullopt is the one optional seed, which this file doesn't give. The other four
    // follow in the order bg, panel, ink, accent.
    EXPECT_EQ(spec.light, theme::derive({std::nullopt, rgb(0xEFE9DD), rgb(0xFBF8F2), rgb(0x2B2620), rgb(0xC8371E)}, Mode::Light));
    EXPECT_EQ(spec.dark[Role::Accent], rgb(0xE0573C));
    EXPECT_EQ(spec.corners, 9.0f);
    EXPECT_EQ(spec.text_size, 13.0f);
    EXPECT_TRUE(spec.app_colors);
    EXPECT_EQ(spec.density, Density::Regular);
    EXPECT_EQ(spec.sans, Sans::Geist);
    EXPECT_EQ(spec.fallback, Fallback::System);
    // Without a swatches key the list is built around the theme's own accent, which pairs the
    // light palette's accent with the dark palette's.
    EXPECT_EQ(spec.swatches, theme::swatches_around(Accent{Accent::Custom{rgb(0xC8371E), rgb(0xE0573C)}}));
}

TEST(ThemeFile, ReadsEveryKey) {
    // 20 and 11 lie exactly on the limits for corners and textSize and must be accepted. The null
    // mono is read like a missing key and leaves the default font.
    auto const text = file_with(R"("corners":20,"textSize":11,"density":"roomy","appColors":false,)"
                                R"("fonts":{"sans":"georgia","mono":null,"fallback":"hiragino-mincho"},)"
                                R"("swatches":["ink"])");
    auto spec = ThemeSpec::from_file("paper-2", text).value();
    EXPECT_EQ(spec.corners, 20.0f);
    EXPECT_EQ(spec.text_size, 11.0f);
    EXPECT_EQ(spec.density, Density::Roomy);
    EXPECT_FALSE(spec.app_colors);
    EXPECT_EQ(spec.sans, Sans::Georgia);
    EXPECT_EQ(spec.mono, Mono::GeistMono);
    EXPECT_EQ(spec.fallback, Fallback::HiraginoMincho);
    EXPECT_EQ(spec.swatches, std::vector<Accent>{Accent{Accent::Ink{}}});  // one element stays one

    // An empty list is treated like a missing one and gives the seven default swatches, while a
    // list with one element is taken as it stands.
    EXPECT_EQ(ThemeSpec::from_file("x", file_with(R"("swatches":[])"))->swatches.size(), 7u);
    EXPECT_EQ(ThemeSpec::from_file("x", file_with(R"("corners":null)"))->corners, 9.0f);
}

TEST(ThemeFile, OverridesReplaceDerivedRolesAndTheSeedLineIsKept) {
    auto const light = R"({"bg":"#EFE9DD","panel":"#FBF8F2","ink":"#2B2620","accent":"#C8371E",)"
                       R"("line":"#123456","code":"#ABCDEF80","code":"#ABCDEF"})";  // a repeated key keeps its last value
    auto spec = ThemeSpec::from_file("x", file_with("", light)).value();
    EXPECT_EQ(spec.light[Role::Line], rgb(0x123456));
    // The line color given in the file also feeds the derivation: line2 is mixed from it with 7%
    // of the ink, not from a derived line.
    EXPECT_EQ(spec.light[Role::Line2], mix(rgb(0x123456), rgb(0x2B2620), 0.07f));
    EXPECT_EQ(spec.light[Role::Code], rgb(0xABCDEF));
}

TEST(ThemeFile, RefusalsComeInCheckOrder) {
    auto const stem_rule = " can't name a theme file: use lowercase letters, digits and dashes, as in themes/notebook.json";
    auto const forty = std::string(40, 'x');
    // Each kana takes three bytes in UTF-8, so this name has 40 characters but 120 bytes. It is
    // accepted below, which shows that the limit counts characters.
    std::string forty_kana;
    for (int i = 0; i < 40; ++i)
        forty_kana += "あ";
    // bytes and error own their text because many rows build it from temporaries, which a
    // string_view would outlive.
    struct Case { std::string_view stem; std::string bytes; std::string error; };
    // Some rows have two faults, to show which is reported first. An empty stem wins over bytes
    // that aren't JSON, and so does a built-in name over an unfinished file. In the row with
    // dark.Accent, panel, ink and accent are missing too, yet the unknown role is named. Text
    // contrast is measured against the panel: the #777777 row has a white panel and a darker bg,
    // and gives the white panel's 4.4. Text needs 4.5:1, the accent fill 3:1.
    Case const cases[] = {
        {"Notebook", file_with(""), std::string(R"("Notebook")") + stem_rule},
        {"note_book", file_with(""), std::string(R"("note_book")") + stem_rule},
        {"note.book", file_with(""), std::string(R"("note.book")") + stem_rule},
        {"cahier-é", file_with(""), std::string(R"("cahier-é")") + stem_rule},
        {"", "not even json", std::string(R"("")") + stem_rule},
        {"paper", file_with(""), R"("paper" is a built-in theme; give the file another name)"},
        {"zorv", "{", R"("zorv" is a built-in theme; give the file another name)"},
        {"x", "{", "the theme file doesn't read: EOF while parsing a value at line 1 column 1"},
        {"x", file_with(R"("version":2)"),
         "the theme file doesn't read: unknown field `version`, expected one of `name`, `description`, `light`, `dark`, "
         "`corners`, `density`, `textSize`, `fonts`, `appColors`, `swatches` at line 1 column 10"},
        {"x", R"({"name":"a","dark":{}})", "the theme file doesn't read: missing field `light` at line 1 column 22"},
        {"x", file_with(R"("name":"b")"), "the theme file doesn't read: duplicate field `name` at line 1 column 18"},
        {"x", file_with(R"("density":"Roomy")"),
         "the theme file doesn't read: unknown variant `Roomy`, expected one of `compact`, `regular`, `roomy` at line 1 column 18"},
        {"x", file_with(R"("fonts":{"serif":"georgia"})"),
         "the theme file doesn't read: unknown field `serif`, expected one of `sans`, `mono`, `fallback` at line 1 column 17"},
        {"x", file_with("", R"({"bg":"teal"})"),
         R"(the theme file doesn't read: "teal" is not a color; write it as #RRGGBB at line 1 column 39)"},
        {"x", file_with(R"("appColors":1)"), "the theme file doesn't read: invalid type: integer `1`, expected a boolean at line 1 column 14"},
        {"x", named("   "), "name must be 1 to 40 characters, as it shows on the theme's card"},
        {"x", named(forty + "x"), "name must be 1 to 40 characters, as it shows on the theme's card"},
        {"x", file_with(R"("corners":20.5)"), "corners must be between 0 and 20 px"},
        {"x", file_with(R"("corners":-1)"), "corners must be between 0 and 20 px"},
        {"x", file_with(R"("textSize":10.9)"), "textSize must be between 11 and 17 px"},
        {"x", file_with("", R"({"bg":"#FFFFFF","panel":"#FFFFFF","ink":"#000000"})"),
         "light needs bg, panel, ink and accent; accent is missing"},
        {"x", file_with("", light_four, R"({"Accent":"#FFFFFF","bg":"#000000"})"),
         "dark.Accent is not a color role; the roles are bg, panel, raised, sunk, ink, ink2, muted, faint, line, line2, "
         "accent, accent-ink, accent-soft, on-accent, ok, ok-soft, warn, warn-soft, bad, bad-soft, blue, blue-soft, "
         "scrim, code, sel, tile-dark"},
        // ink #777777 on white reads at 4.478: shown as 4.4, never rounded up to 4.5
        {"x", file_with("", R"({"bg":"#EEEEEE","panel":"#FFFFFF","ink":"#777777","accent":"#2160E8"})"),
         "in light, text reads at 4.4 : 1 against its background and needs 4.5:1; make the colors further apart"},
        {"x", file_with("", light_four, R"({"bg":"#191613","panel":"#221E1A","ink":"#EFE8DC","accent":"#E0573C","muted":"#302A25"})"),
         "in dark, secondary text reads at 1.2 : 1 against its background and needs 4.5:1; make the colors further apart"},
        {"x", file_with("", R"({"bg":"#EFE9DD","panel":"#FBF8F2","ink":"#2B2620","accent":"#FF4F00","on-accent":"#FF6F30"})"),
         "in light, accent fill reads at 1.2 : 1 against its background and needs 3:1; make the colors further apart"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.bytes);
        // These rows reach from_file with their own stem, so a change to the order of its checks
        // shows up here as a different message.
        EXPECT_EQ(refusal(c.stem, c.bytes), c.error);
    }
    // Exactly 40 characters is still allowed; the table above refuses 41.
    EXPECT_EQ(refusal("x", named(forty_kana)), "ok");
    EXPECT_EQ(refusal("x", named(forty)), "ok");
}

TEST(ThemeFile, AnOverrideCanRescueAFailingPair) {
    // On a mid-grey panel even black accent text stays below 4.5; white text rescues it.
    auto const light = R"({"bg":"#6A6A6A","panel":"#6A6A6A","ink":"#FFFFFF","accent":"#2160E8"})";
    // On #6A6A6A black reaches about 3.9:1 and white about 5.4:1. The derived accent text is
    // darkened in light mode, so it can't get to 4.5 here.
    auto failing = ThemeSpec::from_file("x", file_with("", light));
    ASSERT_FALSE(failing);
    EXPECT_NE(failing.error().find("accent text"), std::string::npos);
    // The same palette with accent-ink added. It passes because contrast is checked on the
    // finished palette, after the overrides have replaced derived roles.
    auto const rescued = R"({"bg":"#6A6A6A","panel":"#6A6A6A","ink":"#FFFFFF","accent":"#2160E8","accent-ink":"#FFFFFF"})";
    EXPECT_EQ(refusal("x", file_with("", rescued)), "ok");
}
