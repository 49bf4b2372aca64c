/*
 * Checks colour parsing, contrast and mixing, then what is built on them: custom accents, palettes
 * derived from a five-colour seed, and the rows that report how readable a palette is. Expected
 * values are mostly literals computed outside the program, so a change in rounding or in the order
 * of float operations shows up as a different hex digit. The later tests rely on the earlier
 * arithmetic: when mixing or contrast breaks, the palette tests fail with it.
 */
#include "core/theme/color_json.h"
#include "core/theme/contrast.h"
#include "core/theme/palette.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zorv_core;
using namespace zorv_core::theme;

namespace {

// Takes 0xRRGGBB and gives an opaque colour; from_rgba instead expects the alpha in the lowest
// byte.
constexpr Color rgb(std::uint32_t v) { return Color::from_rgb(v); }

// Turns a refused colour into "none", so that the tables can hold successes and refusals in one
// string column.
std::string hex_of(std::optional<Color> c) { return c ? Color::hex(*c) : "none"; }

}

TEST(Color, ReadsBothFormsInEitherCaseAndWritesUpperCase) {
    struct Case { std::string_view text; std::string_view parsed; std::string_view picked; };
    Case const cases[] = {
        {"#ff4f00", "#FF4F00", "#FF4F00"},
        {"  #FF4F00\n", "#FF4F00", "none"},   // trimmed by parse, refused by picked
        {"#FF4F0080", "#FF4F0080", "none"},   // alpha kept; picked wants exactly seven characters
        {"#FF4F00FF", "#FF4F00", "none"},     // opaque is written short
        {"#FFF", "none", "none"},
        {"FF4F00", "none", "none"},
        {"#GG0000", "none", "none"},
        {"#", "none", "none"},
        {"#FF4F0080A", "none", "none"},
        {"", "none", "none"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hex_of(Color::parse(c.text)), c.parsed);
        EXPECT_EQ(hex_of(Color::picked(c.text)), c.picked);
    }
    // The written form alone would not show which byte holds the alpha, so it is read directly
    // here.
    EXPECT_EQ(Color::parse("#FF4F0080")->alpha(), 0x80);
}

// Expected ratios computed by python3 in double precision from the WCAG 2 formula over
// random pairs (seed 7); ours is in 32-bit floats, so they agree to about 1e-5.
TEST(Color, ContrastMatchesTheWcagFormula) {
    struct Case { std::uint32_t a, b; double ratio; };
    Case const cases[] = {
        {0xA5CD68, 0x4D3C1A, 5.833771}, {0xCA264E, 0x18B8FF, 2.395503}, {0x25165E, 0x3031D0, 1.827092},
        {0xBB3B93, 0x1DB208, 1.784652}, {0x6DECEB, 0x1332A1, 7.429332}, {0x2C0146, 0xDE06CE, 4.186447},
        {0xD61AA9, 0x23C417, 1.960699}, {0x7B382E, 0x2E71EF, 1.930534}, {0xD95A94, 0x1E43BB, 2.267568},
        {0x3F62F8, 0x724C60, 1.478288}, {0x1FAC61, 0xCB19B4, 1.644272}, {0x1963C5, 0x7131A3, 1.360246},
        {0x17D9AF, 0x442F7D, 5.943255}, {0x9447AB, 0xD69964, 2.294164}, {0x49DBCD, 0x3C4F43, 5.141992},
        {0x9DF154, 0x5C882B, 3.021735}, {0x34C3B7, 0x6030A1, 3.957576}, {0xBEAAE4, 0x31E26B, 1.214903},
        {0x2025E0, 0x1E840B, 1.815073}, {0x69736B, 0xFE2A0A, 1.301150}, {0xDAED60, 0xA0D7E5, 1.218588},
        {0xEE635E, 0xE807C8, 1.242885}, {0xB92152, 0x997B0F, 1.526801}, {0x7F31C4, 0x5C0A63, 1.869857},
        {0x000000, 0xFFFFFF, 21.0}, {0x777777, 0xFFFFFF, 4.478089},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.a);
        // The tolerance grows with the ratio: 21 : 1 may be off by 0.00042, while a ratio near 1.2
        // may be off by about 0.000024.
        EXPECT_NEAR(Color::contrast(rgb(c.a), rgb(c.b)), c.ratio, 2e-5 * c.ratio);
        // Contrast puts the lighter colour on top of the fraction, so swapping the arguments must
        // not change the result.
        EXPECT_FLOAT_EQ(Color::contrast(rgb(c.b), rgb(c.a)), Color::contrast(rgb(c.a), rgb(c.b)));
    }
    EXPECT_EQ(Color::contrast(rgb(0x2160E8), Color::from_rgba(0x2160E800)), 1.0f);  // alpha ignored
}

TEST(Color, MixingRoundsHalvesAwayFromZero) {
    EXPECT_EQ(mix(black, white, 0.5f), rgb(0x808080));  // 127.5 becomes 128
    EXPECT_EQ(mix(white, black, 0.5f), rgb(0x808080));  // 127.5 from above too
    EXPECT_EQ(blend(Color::from_rgba(0x00000080), white), rgb(0x7F7F7F));  // 255 - 255 * 128/255
    // With alpha 0 nothing of the foreground's 0x123456 may remain, so the backdrop comes back
    // exactly.
    EXPECT_EQ(blend(Color::from_rgba(0x12345600), white), white);
}

// The search walks from one colour toward another in 50 steps and stops as soon as the wanted
// ratio is met. For ink on white, step 27 leaves 255 * (1 - 0.54) = 117.3, which rounds to 117 or
// 0x75.
TEST(Color, UntilContrastTakesTheFirstStepThatReaches) {
    // Step 27 of 50 toward black is the first to read at 4.5 against white (python3).
    EXPECT_EQ(Color::ink_on_it(white), rgb(0x757575));
    // White already reads at about 5.4 on this blue, so no step toward black is taken.
    EXPECT_EQ(Color::ink_on_it(rgb(0x2160E8)), white);
    // Unreachable: `toward` comes back exactly as given, alpha included.
    auto const toward = Color::from_rgba(0x80808040);
    // Both ends are the same grey once opaque, so the ratio stays at 1 and never reaches 2. The
    // partly transparent result shows that the fallback is the argument itself, not a last mixed
    // step.
    EXPECT_EQ(Color::until_contrast(rgb(0x808080), rgb(0x808080), toward, 2.0f), toward);
    // Step 0 is `from` made opaque.
    EXPECT_EQ(Color::until_contrast(Color::from_rgba(0x00000010), white, white, 4.5f), black);
}

// One given colour makes both variants. The light one is the colour with its alpha dropped; the
// dark one is lightened until it reads. Step 11 of 50 is 22% toward white: red 33 + 222 * 0.22 =
// 81.8 gives 0x52, green 96 + 159 * 0.22 = 131 gives 0x83.
TEST(Accent, CustomFromOneColourLightensTheDarkVariantTo5To1) {
    auto accent = Accent::custom(Color::from_rgba(0x2160E880));
    auto const& custom = std::get<Accent::Custom>(accent.form);
    EXPECT_EQ(custom.light, rgb(0x2160E8));
    EXPECT_EQ(custom.dark, rgb(0x5283ED));  // step 11 toward white (python3)
    // Compares against a fixed near-black, not a palette's own panel, because an accent is made
    // before any palette is known.
    EXPECT_GE(Color::contrast(custom.dark, rgb(0x141416)), 5.0f);
}

TEST(Accent, ReadsThreeFormsAndWritesTwo) {
    struct Case { std::string_view json; std::string_view written; };
    // A single "#RRGGBB" is read but written back as the pair it expands to, so reading and
    // writing are not exact inverses. In the object form the key order is free, "x" is ignored,
    // alpha is kept and a repeated "dark" is refused. The columns point at the end of the value:
    // {"light":"#000000"} is 19 characters long, so its error says column 19.
    Case const cases[] = {
        {R"("ink")", R"("ink")"},
        {R"("#2160e8")", R"({"light":"#2160E8","dark":"#5283ED"})"},
        {R"({"dark":"#000000","light":"#FF000080","x":1})", R"({"light":"#FF000080","dark":"#000000"})"},
        {R"("Ink")", R"("Ink" is not an accent; write "ink", "#RRGGBB" or {"light": "#RRGGBB", "dark": "#RRGGBB"} at line 1 column 5)"},
        {R"(5)", "data did not match any variant of untagged enum AccentForm at line 1 column 1"},
        {R"({"light":"#000000"})", "data did not match any variant of untagged enum AccentForm at line 1 column 19"},
        {R"({"light":"#000000","dark":"teal"})", "data did not match any variant of untagged enum AccentForm at line 1 column 33"},
        {R"(["ink"])", "data did not match any variant of untagged enum AccentForm at line 1 column 7"},
        {R"({"light":"#000000","dark":"#000000","dark":"#FFFFFF"})",
         "data did not match any variant of untagged enum AccentForm at line 1 column 53"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.json);
        auto accent = read_accent(json::parse(c.json).value());
        // The `written` column holds the compact JSON when reading succeeds and the full error
        // text when it fails.
        EXPECT_EQ(accent ? json::compact(accent_json(*accent)) : accent.error().to_string(), c.written);
    }
    auto color = read_color(json::parse(R"("teal")").value());
    EXPECT_EQ(color.error().message, R"("teal" is not a color; write it as #RRGGBB)");
    EXPECT_EQ(read_color(json::parse("7").value()).error().message, "invalid type: integer `7`, expected a string");
}

TEST(Colors, SetTakesOnlyExactRoleNames) {
    Colors colors;
    EXPECT_TRUE(Colors::set(colors, "accent-ink", white));
    EXPECT_EQ(colors[Role::AccentInk], white);
    // The copy is taken after the successful set, so the comparison below proves that a refused
    // name leaves every role as it was.
    auto const before = colors;
    EXPECT_FALSE(Colors::set(colors, "Accent", black));
    EXPECT_FALSE(Colors::set(colors, "accent_ink", black));
    EXPECT_EQ(colors, before);
}

TEST(Palette, DerivesTheRolesFromTheSeed) {
    // Graphite's light seed; expected values computed by python3 from the same table.
    PaletteSeed const seed{rgb(0xE1E4E8), rgb(0xE9EBEE), white, rgb(0x111418), rgb(0x2160E8)};
    auto const c = theme::derive(seed, Mode::Light);
    EXPECT_EQ(c[Role::Line], rgb(0xE1E4E8));
    EXPECT_EQ(c[Role::Line2], rgb(0xD2D5D9));
    EXPECT_EQ(c[Role::Sunk], rgb(0xF1F3F4));
    EXPECT_EQ(c[Role::Ink2], rgb(0x3E4144));
    EXPECT_EQ(c[Role::Muted], rgb(0x6B6D70));
    EXPECT_EQ(c[Role::Faint], rgb(0xA5A6A7));
    EXPECT_EQ(c[Role::AccentInk], rgb(0x2160E8));  // already reads at 5 on white
    // Matches a 12% mix of the accent into the white panel: red 255 - 222 * 0.12 = 228.4 gives
    // 0xE4 and green 255 - 159 * 0.12 = 235.9 gives 0xEC.
    EXPECT_EQ(c[Role::AccentSoft], rgb(0xE4ECFC));
    EXPECT_EQ(c[Role::OnAccent], white);
    EXPECT_EQ(c[Role::Scrim], Color::from_rgba(0x18181A57));
    EXPECT_EQ(c[Role::Warn], rgb(0xA15F00));
    EXPECT_EQ(c[Role::BadSoft], mix(white, rgb(0xCC2A1E), 0.12f));

    // No line colour is given, so it is derived by mixing 6.8% ink into the panel.
    auto const dark = theme::derive({std::nullopt, rgb(0x0D0F12), rgb(0x15181D), rgb(0xE8EAED), rgb(0x6E98FF)}, Mode::Dark);
    EXPECT_EQ(dark[Role::Line], mix(rgb(0x15181D), rgb(0xE8EAED), 0.068f));
    // Dark mode keeps the soft colours translucent instead of mixing them into the panel: the
    // accent with alpha 0x26, about 15%, and the status green with 0x24, about 14%.
    EXPECT_EQ(dark[Role::AccentSoft], Color::from_rgba(0x6E98FF26));
    EXPECT_EQ(dark[Role::OkSoft], Color::from_rgba(0x38C68224));
    EXPECT_EQ(dark[Role::BlueSoft], Color::from_rgba(0x6E98FF26));
    EXPECT_EQ(dark[Role::OnAccent], rgb(0x111113));  // white does not reach 3 on a light blue
    // This accent is light enough for the dark panel, so the derived ink has to meet the same
    // ratio of 5 as in light mode.
    EXPECT_GE(Color::contrast(dark[Role::AccentInk], dark[Role::Panel]), 5.0f);
}

// Whole palettes from python3 emulating the 32-bit float arithmetic operation by
// operation (struct-packed floats): the built-in seeds, then random seeds (seed 3).
TEST(Palette, DerivedPalettesMatchAnEmulationOfTheFloatArithmetic) {
    // The string lists 26 colours in the order of Colors::values. Reordering the roles breaks
    // these rows even if each colour is still computed correctly.
    struct Case { PaletteSeed seed; Mode mode; std::string_view colors; };
    Case const cases[] = {
        {{rgb(0xE4DCCB), rgb(0xEFE9DD), rgb(0xFBF8F2), rgb(0x2B2620), rgb(0xC8371E)}, Mode::Light,
         "#EFE9DD #FBF8F2 #F7F3EB #F4EFE5 #2B2620 #534E48 #75716B #ACA8A2 #E4DCCB #D7CFBF #C8371E #C4361D #F5E1D9 #FFFFFF #0E8A51 #DFEBDF #A15F00 #F0E6D5 #CC2A1E #F5DFD9 #2160E8 #E1E6F1 #18181A57 #F6F2E9 #F2EDE2 #37332D"},
        {{rgb(0x332D27), rgb(0x191613), rgb(0x221E1A), rgb(0xEFE8DC), rgb(0xE0573C)}, Mode::Dark,
         "#191613 #221E1A #28231F #1E1A17 #EFE8DC #C8C2B7 #938D85 #605B54 #332D27 #403A33 #E0573C #E36850 #E0573C26 #FFFFFF #38C682 #38C68224 #F2AA3D #F2AA3D24 #FF5F53 #FF5F5324 #6E98FF #6E98FF26 #00000094 #1D1916 #2F2B26 #37322D"},
        {{rgb(0xE1E4E8), rgb(0xE9EBEE), rgb(0xFFFFFF), rgb(0x111418), rgb(0x2160E8)}, Mode::Light,
         "#E9EBEE #FFFFFF #F8F8F9 #F1F3F4 #111418 #3E4144 #6B6D70 #A5A6A7 #E1E4E8 #D2D5D9 #2160E8 #2160E8 #E4ECFC #FFFFFF #0E8A51 #E2F1EA #A15F00 #F4ECE0 #CC2A1E #F9E5E4 #2160E8 #E4ECFC #18181A57 #F6F7F8 #EFF0F2 #1F2226"},
        {{rgb(0x242830), rgb(0x0D0F12), rgb(0x15181D), rgb(0xE8EAED), rgb(0x6E98FF)}, Mode::Dark,
         "#0D0F12 #15181D #1B1E23 #111418 #E8EAED #C0C2C5 #898C8F #54575B #242830 #31353D #6E98FF #6E98FF #6E98FF26 #111113 #38C682 #38C68224 #F2AA3D #F2AA3D24 #FF5F53 #FF5F5324 #6E98FF #6E98FF26 #00000094 #101316 #22252A #2A2D32"},
        {{rgb(0xDCE6DF), rgb(0xE6EEE8), rgb(0xFFFFFF), rgb(0x0F1A13), rgb(0x0E8A51)}, Mode::Light,
         "#E6EEE8 #FFFFFF #F7F9F7 #F0F4F1 #0F1A13 #3D4640 #6A716D #A4A8A5 #DCE6DF #CED8D1 #0E8A51 #0D7F4B #E2F1EA #FFFFFF #0E8A51 #E2F1EA #A15F00 #F4ECE0 #CC2A1E #F9E5E4 #2160E8 #E4ECFC #18181A57 #F5F8F5 #ECF2EE #1D2821"},
        {{rgb(0x1F2A22), rgb(0x0B120D), rgb(0x121A15), rgb(0xE6EFE8), rgb(0x38C682)}, Mode::Dark,
         "#0B120D #121A15 #18201B #0F1611 #E6EFE8 #BEC7C0 #878F89 #525A54 #1F2A22 #2D372F #38C682 #38C682 #38C68226 #111113 #38C682 #38C68224 #F2AA3D #F2AA3D24 #FF5F53 #FF5F5324 #6E98FF #6E98FF26 #00000094 #0E1510 #1F2722 #272F2A"},
        {{std::nullopt, rgb(0x79D67F), rgb(0x42C6C6), rgb(0xBD6AC3), rgb(0xF2B725)}, Mode::Light,
         "#79D67F #42C6C6 #54CBAF #64D09A #BD6AC3 #BD6AC3 #BD6AC3 #71A3C5 #4EBDC6 #56B7C6 #F2B725 #4D3B0C #57C4B3 #111113 #0E8A51 #3CBFB8 #A15F00 #4DBAAE #CC2A1E #53B3B2 #2160E8 #3EBACA #18181A57 #59CDA8 #6BD291 #B670C3"},
        {{std::nullopt, rgb(0x218CFF), rgb(0x06BDF4), rgb(0xF03F38), rgb(0x84CA0C)}, Mode::Dark,
         "#218CFF #06BDF4 #0CBAEF #14A5FA #F03F38 #F03F38 #F03F38 #4C97BC #16B4E7 #25ACDB #84CA0C #FFFFFF #84CA0C26 #111113 #38C682 #38C68224 #F2AA3D #F2AA3D24 #FF5F53 #FF5F5324 #6E98FF #6E98FF26 #00000094 #16A0FB #15B5E8 #1DB0E1"},
        {{std::nullopt, rgb(0x77FA3A), rgb(0x622C48), rgb(0xF0C660), rgb(0xF3E491)}, Mode::Light,
         "#77FA3A #622C48 #697043 #6FAC3F #F0C660 #D5A95B #CFA15A #986751 #703B4A #79454C #F3E491 #F3E491 #734251 #111113 #0E8A51 #583749 #A15F00 #6A323F #CC2A1E #6F2C43 #2160E8 #5A325B #18181A57 #6B8342 #72C73E #E7BD5F"},
        {{std::nullopt, rgb(0xCB5539), rgb(0x4D1D98), rgb(0x76BE7B), rgb(0x4DA172)}, Mode::Dark,
         "#CB5539 #4D1D98 #4E2197 #8C3969 #76BE7B #74B77C #74B77C #594D8F #502896 #533294 #4DA172 #86BF9F #4DA17226 #FFFFFF #38C682 #38C68224 #F2AA3D #F2AA3D24 #FF5F53 #FF5F5324 #6E98FF #6E98FF26 #00000094 #993F5F #502796 #512D95"},
        {{std::nullopt, rgb(0xC7A5C9), rgb(0x07C150), rgb(0x20C8BA), rgb(0x519CDE)}, Mode::Light,
         "#C7A5C9 #07C150 #46B878 #7EB09B #20C8BA #20C8BA #20C8BA #11C478 #0AC25B #0CC262 #519CDE #1D3850 #10BD61 #111113 #0E8A51 #08BA50 #A15F00 #19B546 #CC2A1E #1FAF4A #2160E8 #0AB562 #18181A57 #58B583 #97ACAB #1FC8B4"},
        {{std::nullopt, rgb(0x15E871), rgb(0x9A3FC1), rgb(0x0FE0C5), rgb(0x89F2F2)}, Mode::Dark,
         "#15E871 #9A3FC1 #9643C1 #589499 #0FE0C5 #0FE0C5 #0FE0C5 #706FC2 #914AC1 #8854C1 #89F2F2 #DEFBFB #89F2F226 #111113 #38C682 #38C68224 #F2AA3D #F2AA3D24 #FF5F53 #FF5F5324 #6E98FF #6E98FF26 #00000094 #4AA491 #9149C1 #8C4FC1"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.colors);
        // The random seeds reach branches that the built-in ones do not. Where the ink reads
        // poorly on its panel, for example, the secondary text colours come out equal to the ink
        // itself, as with #BD6AC3 in the first random row.
        auto const colors = theme::derive(c.seed, c.mode);
        std::string written;
        // Color::hex adds the alpha digits just for colours that are not opaque, so entries are
        // seven or nine characters long and the comparison covers alpha too.
        for (auto color : colors.values)
            written += (written.empty() ? "" : " ") + Color::hex(color);
        EXPECT_EQ(written, c.colors);
    }
}

TEST(Palette, InkThatCannotReadGivesInkForSecondaryText) {
    // The ink reads at roughly 1.5 on this panel and 1.25 on this background. Mixing it toward
    // either would lower that further, so the secondary roles must fall back to the plain ink in
    // both modes.
    PaletteSeed const seed{std::nullopt, rgb(0x808080), rgb(0x909090), rgb(0x707070), rgb(0x2160E8)};
    for (auto mode : {Mode::Light, Mode::Dark}) {
        auto const c = theme::derive(seed, mode);
        EXPECT_EQ(c[Role::Ink2], rgb(0x707070));
        EXPECT_EQ(c[Role::Muted], rgb(0x707070));
    }
}

TEST(Palette, WithAccentReplacesOnlyTheAccentRoles) {
    PaletteSeed const seed{std::nullopt, rgb(0xEFE9DD), rgb(0xFBF8F2), rgb(0x2B2620), rgb(0xC8371E)};
    auto const base = theme::derive(seed, Mode::Light);
    // The ink accent borrows from the palette: ink becomes the fill, and the panel colour becomes
    // the text on it.
    auto const ink = theme::with_accent(base, Accent{Accent::Ink{}}, Mode::Light);
    EXPECT_EQ(ink[Role::Accent], base[Role::Ink]);
    EXPECT_EQ(ink[Role::AccentInk], base[Role::Ink]);
    EXPECT_EQ(ink[Role::OnAccent], base[Role::Panel]);
    // Light mode mixes 8% ink into the panel, while dark mode below uses the ink itself with alpha
    // 0x1E, about 12%.
    EXPECT_EQ(ink[Role::AccentSoft], mix(base[Role::Panel], base[Role::Ink], 0.08f));
    EXPECT_EQ(theme::with_accent(base, Accent{Accent::Ink{}}, Mode::Dark)[Role::AccentSoft],
              base[Role::Ink].with_alpha(0x1E));

    // A custom accent equal to the seed's gives exactly the derived accent roles.
    auto const same = theme::with_accent(base, Accent{Accent::Custom{rgb(0xC8371E), rgb(0)}}, Mode::Light);
    // The accent's second colour, black, is the dark variant. Had light mode used it, this
    // equality would fail.
    EXPECT_EQ(same, base);
    auto blue = theme::with_accent(base, Accent{Accent::Custom{rgb(0x2160E8), rgb(0x6E98FF)}}, Mode::Light);
    EXPECT_EQ(blue[Role::Accent], rgb(0x2160E8));
    // Putting the four accent roles back must restore the whole palette. A role changed by mistake
    // outside these four would survive the loop and break the last comparison.
    for (auto role : {Role::Accent, Role::AccentInk, Role::AccentSoft, Role::OnAccent})
        blue[role] = base[role];
    EXPECT_EQ(blue, base);
}

TEST(Contrast, RatioTextNeverReadsAsReachingAThreshold) {
    struct Case { float ratio; std::string_view text; };
    // The thresholds are 3 and 4.5. Plain rounding would show 4.46 as 4.5 and 2.96 as 3.0, so
    // those are cut down to 4.4 and 2.9. 4.56 may round up to 4.6 because it has already passed
    // 4.5.
    Case const cases[] = {
        {4.46f, "4.4 : 1"}, {2.96f, "2.9 : 1"}, {4.56f, "4.6 : 1"}, {4.478f, "4.4 : 1"},
        {4.5f, "4.5 : 1"}, {3.0f, "3.0 : 1"}, {12.0f, "12.0 : 1"}, {21.0f, "21.0 : 1"},
        {3.96f, "4.0 : 1"},  // rounding up elsewhere is fine
        {1.0f, "1.0 : 1"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(Contrast::ratio_text(c.ratio), c.text);
    }
}

TEST(Contrast, PairsBlendTheForegroundOverItsBackground) {
    Colors colors;
    colors[Role::Panel] = white;
    colors[Role::Ink] = Color::from_rgba(0x00000080);  // drawn as #7F7F7F on white
    colors[Role::Muted] = black;
    colors[Role::AccentInk] = black;
    colors[Role::Accent] = rgb(0x2160E8);
    colors[Role::OnAccent] = white;
    // Row order is part of the contract here: row 0 is the ink on the panel, row 1 the secondary
    // text and row 3 the accent fill.
    auto const rows = contrast::contrasts(colors);
    // The half-transparent black is blended over the panel before measuring. Contrast ignores
    // alpha, so without the blend this row would claim 21 : 1.
    EXPECT_FLOAT_EQ(rows[0].ratio, Color::contrast(rgb(0x7F7F7F), white));
    EXPECT_EQ(rows[3].pair, Contrast::Pair::AccentFill);
    EXPECT_FLOAT_EQ(rows[3].ratio, Color::contrast(white, rgb(0x2160E8)));
    EXPECT_EQ(Contrast::label(rows[1].pair), "Secondary text");
    // The fill needs only 3, the lower of the two thresholds that the ratio text guards.
    EXPECT_EQ(Contrast::needed(Contrast::Pair::AccentFill), 3.0f);
}
