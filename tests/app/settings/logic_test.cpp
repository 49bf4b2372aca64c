/*
 * Pins down the plain functions behind the Settings screen by value: inputs go in, the returned
 * text, number, colour or choice is compared, and no window or live state takes part. Most tests
 * walk a table of cases and print the input with a failure, so a broken row can be told from its
 * neighbours. The rows sit mostly on edges, just under and exactly at a threshold, because that is
 * where a changed comparison or rounding shows. The theme library's colour and contrast functions
 * are checked here too, since the marks and texts depend on them. The tests share no state and may
 * run in any order.
 */
#include "app/screens/settings/logic.h"

#include "core/theme/color.h"
#include "core/theme/contrast.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv_mac::settings {
namespace {

using zorv_core::theme::Color;

TEST(SettingsLogic, ShownPath) {
    struct Case {
        char const* path;
        std::optional<std::string> home;
        char const* shown;
    };
    // The home is cut off only at a whole path component, so /u/ab shortens /u/ab/data but not
    // /u/abc/data. A slash at the end of the home makes no difference. The last row's stray byte
    // comes out as the three bytes of U+FFFD, so the shown text is valid UTF-8 even when the path
    // is not.
    Case const cases[] = {
        {"/home/ada/.local/share/tallowin", std::string("/home/ada"), "~/.local/share/tallowin"},
        {"/home/ada/.local/share/tallowin", std::string("/home/ada/"), "~/.local/share/tallowin"},
        {"/u/abc/data", std::string("/u/ab"), "/u/abc/data"},  // a longer name that starts the same
        {"/u/ab/data", std::string("/u/ab"), "~/data"},
        {"/u/ab", std::string("/u/ab"), "/u/ab"},              // the home itself has no rest
        {"/srv/tallowin", std::string("/home/ada"), "/srv/tallowin"},
        {"/home/ada/x", std::nullopt, "/home/ada/x"},          // HOME unset
        {"/home/ada/x", std::string(""), "/home/ada/x"},
        {"/home/ada/\xff", std::string("/home/ada"), "~/\xEF\xBF\xBD"},  // not UTF-8
    };
    for (auto const& c : cases)
        EXPECT_EQ(shown_path(c.path, c.home), c.shown) << c.path << " under " << c.home.value_or("(unset)");
}

TEST(SettingsLogic, TheEightUpdateStates) {
    using namespace updating;
    Version const v{2, 4, 1};
    struct Case {
        Updating state;
        std::optional<std::string> status;
        UpdateButton button;
        bool disabled, automatic;
    };
    // Nine rows for eight states: Getting comes twice, without and with a percentage. The last two
    // columns are disabled and automatic; Checking alone keeps its button but disables it, and
    // Unavailable alone turns automatic off.
    Case const cases[] = {
        {Unavailable{}, "This copy of tallowin doesn't update itself.", UpdateButton::None, false, false},
        {Idle{}, std::nullopt, UpdateButton::CheckNow, false, true},
        {Checking{}, "Checking…", UpdateButton::CheckNow, true, true},
        {UpToDate{}, "tallowin is up to date.", UpdateButton::CheckNow, false, true},
        {Getting{v, std::nullopt}, "Getting tallowin 2.4.1…", UpdateButton::None, false, true},
        {Getting{v, 40}, "Getting tallowin 2.4.1… 40%", UpdateButton::None, false, true},
        {Ready{"notes", v}, "tallowin 2.4.1 is ready.", UpdateButton::RestartToUpdate, false, true},
        {Installing{v}, "Restarting into tallowin 2.4.1…", UpdateButton::None, false, true},
        {Failed{}, "tallowin couldn't update just now. It tries again later.", UpdateButton::CheckNow, false, true},
    };
    for (auto const& c : cases) {
        auto got = update_line(c.state);
        // The number printed on failure is the variant's index, so both Getting rows print the
        // same one.
        EXPECT_EQ(got, (UpdateLine{c.status, c.button, c.disabled, c.automatic})) << c.state.index();
    }
}

TEST(SettingsLogic, WeekStartChoicesNameTheSystemsDay) {
    using zorv_core::format::Weekday;
    auto options = week_start_options(Weekday::Monday);
    // The system's own choice comes first, followed by the seven days from Sunday to Saturday.
    ASSERT_EQ(options.size(), 8u);
    EXPECT_EQ(options[0], (std::pair<std::string, std::string>{"macos", "As the system has it (Monday)"}));
    EXPECT_EQ(options[1], (std::pair<std::string, std::string>{"sunday", "Sunday"}));
    EXPECT_EQ(options[7], (std::pair<std::string, std::string>{"saturday", "Saturday"}));
    EXPECT_EQ(week_start_options(Weekday::Sunday)[0].second, "As the system has it (Sunday)");
    // Each option's value must be readable by the function that parses kept names; a value changed
    // on one side only would offer a choice that cannot be read back.
    for (auto const& [value, label] : options)
        EXPECT_TRUE(preferences::week_start_from_name(value)) << value << " is a kept name";
}

TEST(SettingsLogic, AppearanceThresholds) {
    struct Case {
        float measured;
        int columns;
        bool wide;
    };
    // Each threshold is tried one pixel below and exactly at it. Columns grow at 474, 636 and 798,
    // steps of 162, while the wide arrangement starts at 780, inside the four-column range: 779
    // and 780 both give four columns but differ in arrangement.
    Case const cases[] = {
        {797 + 64, 4, true}, {798 + 64, 5, true}, {635 + 64, 3, false}, {636 + 64, 4, false},
        {473 + 64, 2, false}, {474 + 64, 3, false}, {779 + 64, 4, false}, {780 + 64, 4, true},
    };
    for (auto const& c : cases) {
        float const room = appearance_room(c.measured);
        EXPECT_EQ(card_columns(room), c.columns) << c.measured;
        EXPECT_EQ(wide_arrangement(room), c.wide) << c.measured;
    }
    // Before the first measurement: five columns, the wide arrangement.
    EXPECT_EQ(card_columns(appearance_room(std::nullopt)), 5);
    EXPECT_TRUE(wide_arrangement(appearance_room(std::nullopt)));
    EXPECT_TRUE(std::isfinite(appearance_room(std::nullopt)));
    // A first measurement always counts as moved. After that the width must differ by more than
    // half a pixel: 0.5 exactly is ignored, 0.51 is not.
    EXPECT_TRUE(width_moved(std::nullopt, 700));
    EXPECT_FALSE(width_moved(700.f, 700.5f));
    EXPECT_TRUE(width_moved(700.f, 700.51f));
}

TEST(SettingsLogic, SwatchSelection) {
    using zorv_core::theme::Accent;
    Accent const ink{Accent::Ink{}};
    Accent const blue{Accent::Custom{Color::from_rgb(0x2563EB), Color::from_rgb(0x6B9BFF)}};
    Accent const red{Accent::Custom{Color::from_rgb(0xDC2626), Color::from_rgb(0xFF8080)}};
    // Ink stands in the list twice on purpose, so that the search has to settle on the lower
    // index.
    std::vector<Accent> const swatches{blue, ink, red, ink};
    EXPECT_EQ(selected_swatch(swatches, std::nullopt), 0u) << "the theme's own accent is the first dot";
    EXPECT_EQ(selected_swatch(swatches, ink), 1u) << "the first ink entry";
    EXPECT_EQ(selected_swatch(swatches, red), 2u);
    // Shares its first colour with red and differs only in the second.
    Accent const half{Accent::Custom{Color::from_rgb(0xDC2626), Color::from_rgb(0x000000)}};
    EXPECT_EQ(selected_swatch(swatches, half), std::nullopt) << "both colours of the pair must match";
    // With no dots there is no first one to fall back on, so the answer is empty rather than 0.
    EXPECT_EQ(selected_swatch({}, std::nullopt), std::nullopt);
}

// Rows from python3: colorsys.hls_to_rgb(d / 360, 0.48, 0.82), each channel floor(c * 255 + 0.5).
TEST(SettingsLogic, HuePickAgainstColorsys) {
    struct Row {
        int degrees;
        std::uint32_t rgb;
    };
    // At this lightness and saturation the strongest channel is 0.48 * 1.82 = 0.8736, which is 223
    // or DF, and the weakest is 0.96 - 0.8736 = 0.0864, which is 22 or 16. Only the channel
    // between them changes within a sixth of the circle; 360 must meet 0 again.
    Row const rows[] = {
        {0, 0xDF1616}, {15, 0xDF4816}, {30, 0xDF7A16}, {45, 0xDFAD16}, {60, 0xDFDF16}, {75, 0xADDF16}, {90, 0x7ADF16},
        {105, 0x48DF16}, {120, 0x16DF16}, {135, 0x16DF48}, {150, 0x16DF7A}, {165, 0x16DFAD}, {180, 0x16DFDF},
        {195, 0x16ADDF}, {210, 0x167ADF}, {225, 0x1648DF}, {240, 0x1616DF}, {255, 0x4816DF}, {270, 0x7A16DF},
        {285, 0xAD16DF}, {300, 0xDF16DF}, {315, 0xDF16AD}, {330, 0xDF167A}, {345, 0xDF1648}, {360, 0xDF1616},
    };
    for (auto const& row : rows)
        EXPECT_EQ(Color::hex(hue_color(static_cast<float>(row.degrees))), Color::hex(Color::from_rgb(row.rgb))) << row.degrees;
    EXPECT_EQ(hue_color(-15), hue_color(345)) << "a negative hue wraps";
    // The way back is not exact, because channels are whole bytes: 167ADF works out to about
    // 210.15 degrees.
    EXPECT_NEAR(hue_of(hue_color(210)), 210, 1.0);
    // A grey has equal channels, so the hue formula would divide by zero; 0 is the agreed answer.
    EXPECT_EQ(hue_of(Color::from_rgb(0x777777)), 0);
}

TEST(SettingsLogic, SliderMapping) {
    SliderRange const text{11, 17, 1};
    EXPECT_EQ(slider_value(50, 0, 100, text), 14) << "the middle";
    // A quarter of the way from 11 to 17 is 12.5. Rounding halves to even would give 12 here.
    EXPECT_EQ(slider_value(25, 0, 100, text), 13) << "12.5 rounds away from zero";
    EXPECT_EQ(slider_value(-40, 0, 100, text), 11) << "left of the area";
    EXPECT_EQ(slider_value(0, 0, 100, text), 11);
    EXPECT_EQ(slider_value(100, 0, 100, text), 17);
    EXPECT_EQ(slider_value(900, 0, 100, text), 17);
    EXPECT_EQ(slider_value(300, 0, 0, text), 17) << "no width yet counts as 1 px";
    SliderRange const hue{0, 360, 1};
    EXPECT_EQ(slider_value(1000, 10, 200, hue), 360);
    // Multiples of the step are counted from zero, not from min, and clamped afterwards.
    SliderRange const odd{1, 10, 4};
    EXPECT_EQ(slider_value(0, 0, 90, odd), 1) << "0 snaps to 0, clamped to min";
    EXPECT_EQ(slider_value(45, 0, 90, odd), 4) << "5.5 snaps to 4, not to 5";
    // 10 / 4 = 2.5 rounds to 3 steps, or 12. Clamping after snapping lets both ends be reached
    // even when they are no multiple of the step.
    EXPECT_EQ(slider_value(90, 0, 90, odd), 10) << "10 snaps to 12, clamped to max";
    SliderRange const negative{-10, 10, 5};
    // 37.5 % of the 20 units above -10 is -2.5, half a step below zero. Rounding by floor(x + 0.5)
    // would give 0 instead of -5.
    EXPECT_EQ(slider_value(37.5f, 0, 100, negative), -5) << "-2.5 rounds away from zero";
    EXPECT_FLOAT_EQ(slider_fraction(14, text), 0.5f);
    EXPECT_FLOAT_EQ(slider_fraction(40, text), 1.0f);
}

TEST(SettingsLogic, PxAndRatioTexts) {
    EXPECT_EQ(px_text(8), "8px");
    EXPECT_EQ(px_text(8.5f), "8.5px");
    EXPECT_EQ(px_text(10.0f * 10 / 9), "11.1px");
    struct Case {
        float ratio;
        char const* text;
        ContrastMark mark;
    };
    // The ratio is cut to one decimal, not rounded: 2.96 rounded would read 3.0 beside a mark that
    // says too low, and 4.46 would read 4.5 without passing. The limits 3.0 and 4.5 themselves
    // belong to the better mark.
    Case const cases[] = {
        {2.96f, "2.9 : 1", ContrastMark::TooLow},     {2.97f, "2.9 : 1", ContrastMark::TooLow},
        {3.0f, "3.0 : 1", ContrastMark::LargeOnly},   {4.46f, "4.4 : 1", ContrastMark::LargeOnly},
        {4.5f, "4.5 : 1", ContrastMark::Passes},      {4.54f, "4.5 : 1", ContrastMark::Passes},
        {21.0f, "21.0 : 1", ContrastMark::Passes},    {3.04f, "3.0 : 1", ContrastMark::LargeOnly},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(zorv_core::theme::Contrast::ratio_text(c.ratio), c.text) << c.ratio;
        EXPECT_EQ(contrast_mark(c.ratio), c.mark) << c.ratio;
    }
    EXPECT_EQ(contrast_note(ContrastMark::LargeOnly), "fills and large text only");
    EXPECT_EQ(contrast_note(ContrastMark::TooLow), "too low to read");
    EXPECT_EQ(contrast_note(ContrastMark::Passes), std::nullopt);
}

// Rows from python3's WCAG 2 formula (relative luminance with the 0.04045 threshold), the
// foreground laid over the background by its alpha first; the first three are the
// published pairs.
TEST(SettingsLogic, ContrastAgainstTheWcagFormula) {
    struct Row {
        std::uint32_t fg_rgba, bg_rgb;
        float ratio;
    };
    Row const rows[] = {
        {0x767676FF, 0xFFFFFF, 4.5422f}, {0x777777FF, 0xFFFFFF, 4.4781f}, {0x000000FF, 0xFFFFFF, 21.0000f},
        {0x1C1C1EFF, 0xFFFFFF, 17.0147f}, {0x6B7280FF, 0xFFFFFF, 4.8345f}, {0x2563EBFF, 0x141416, 3.5597f},
        {0xFFFFFFFF, 0x2563EB, 5.1686f}, {0x0D0D0F8C, 0xFFFFFF, 4.2880f}, {0xF5F5F499, 0x1C1C1E, 6.3508f},
        {0x30A46CFF, 0xFFFFFF, 3.1568f},
    };
    for (auto const& row : rows) {
        auto const bg = Color::from_rgb(row.bg_rgb);
        // The blend has to come first, since the contrast formula has no place for alpha. Only the
        // rows ending in 8C and 99 are translucent, so they alone show whether it is done.
        float const got = Color::contrast(zorv_core::theme::blend(Color::from_rgba(row.fg_rgba), bg), bg);
        EXPECT_NEAR(got, row.ratio, 0.01) << std::hex << row.fg_rgba;
    }
    // #777777 on white is under 4.5 and never reads as reaching it.
    EXPECT_EQ(zorv_core::theme::Contrast::ratio_text(4.4781f), "4.4 : 1");
}

TEST(SettingsLogic, PortAsTyped) {
    struct Case {
        char const* typed;
        std::optional<std::uint16_t> port;
    };
    // Spaces around the number and a single plus sign are accepted, spaces inside are not. The
    // twenty-digit row is beyond 64 bits and must be refused, not wrapped into range; likewise
    // 65536 would become 0 in 16 bits. The zero-padded rows rule out judging size by the count of
    // characters.
    Case const cases[] = {
        {"+8080", 8080}, {" 7311 ", 7311}, {"1024", 1024}, {"65535", 65535}, {"1023", std::nullopt}, {"65536", std::nullopt},
        {"80a", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt}, {"++8080", std::nullopt}, {"-8080", std::nullopt},
        {"+", std::nullopt}, {"99999999999999999999", std::nullopt}, {"8 080", std::nullopt},
        // Leading zeros count for nothing, however many.
        {"0001024", 1024}, {"+0000000000007311", 7311}, {"0000000000065536", std::nullopt}, {"0000", std::nullopt},
    };
    for (auto const& c : cases) {
        auto got = read_port(c.typed);
        if (c.port) {
            ASSERT_TRUE(got) << c.typed;
            EXPECT_EQ(*got, *c.port) << c.typed;
        } else {
            ASSERT_FALSE(got) << c.typed;
            EXPECT_EQ(got.error(), "A port is a number from 1024 to 65535.");
        }
    }
}

TEST(SettingsLogic, MaskingEveryOccurrence) {
    // Eight bullets replace the four letters of tok1, so the mask does not give away the token's
    // length.
    std::string const bullets = "••••••••";
    EXPECT_EQ(masked("run --token tok1 then tok1", "tok1"), "run --token " + bullets + " then " + bullets);
    // Adjacent occurrences are masked one by one, giving sixteen bullets, not one merged run.
    EXPECT_EQ(masked("tok1tok1", "tok1"), bullets + bullets);
    EXPECT_EQ(masked("nothing here", "tok1"), "nothing here");
    EXPECT_EQ(masked("keep all", ""), "keep all");
    EXPECT_EQ(filled("{} and {}", {"a", "b"}), "a and b");
}

}
}
