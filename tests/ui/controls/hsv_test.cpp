/*
 * Compares the HSV colour conversions with written-out cases and with reference rows from included
 * files. Hsv::color goes to RGB, Hsv::showing comes back and may be given the previous Hsv, and
 * hsv::parse_hex reads typed codes.
 */
#include "ui/controls/hsv.h"

#include <gtest/gtest.h>

namespace {

using zorv_core::theme::Color;
using zorv_ui::controls::Hsv;
namespace hsv = zorv_ui::controls::hsv;

// Alpha is the lowest byte; shifting it out turns 0x00AA00FF into 0x00AA00.
std::uint32_t rgb(Color c) { return c.rgba >> 8; }

TEST(Hsv, Colors) {
    // Hue wraps round the circle (370 is 10) while saturation and value are clamped to 0 to 1.
    // Adding 360 to -1e-20 rounds to exactly 360 in a double, and that must still come out red.
    struct Case {
        Hsv hsv;
        std::uint32_t rgb;
    } const cases[] = {
        {{60, 1, 1}, 0xFFFF00}, {{120, 0.5, 0.5}, 0x408040}, {{0, 2, -1}, 0x000000},
        {{370, 1, 1}, rgb(Hsv::color({10, 1, 1}))}, {{-30, 1, 1}, rgb(Hsv::color({330, 1, 1}))},
        {{-1e-20, 1, 1}, 0xFF0000}, {{359.9, 1, 1}, 0xFF0000},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(rgb(Hsv::color(c.hsv)), c.rgb) << c.hsv.h << " " << c.hsv.s << " " << c.hsv.v;
        EXPECT_EQ(Hsv::color(c.hsv).alpha(), 255);
    }
}

TEST(Hsv, ColorsMatchColorsys) {
    struct Row {
        double h, s, v;
        std::uint32_t rgb;
    } const rows[] = {
#include "ui/controls/hsv_rows.inc"
    };
    for (auto const& r : rows)
        EXPECT_EQ(rgb(Hsv::color({r.h, r.s, r.v})), r.rgb) << r.h << " " << r.s << " " << r.v;
}

TEST(Hsv, ShowsAColourAsColorsysReadsIt) {
    struct Row {
        std::uint32_t rgb;
        double h, s, v;
    } const rows[] = {
#include "ui/controls/showing_rows.inc"
    };
    for (auto const& r : rows) {
        auto const shown = Hsv::showing(Color::from_rgb(r.rgb), std::nullopt);
        EXPECT_NEAR(shown.h, r.h, 1e-9) << std::hex << r.rgb;
        EXPECT_NEAR(shown.s, r.s, 1e-12) << std::hex << r.rgb;
        EXPECT_NEAR(shown.v, r.v, 1e-12) << std::hex << r.rgb;
        // The round trip must be exact, although the parts are compared with a tolerance.
        EXPECT_EQ(Hsv::color(shown), Color::from_rgb(r.rgb));
    }
}

TEST(Hsv, ShowingKeepsWhatTheColourNoLongerCarries) {
    // Grey has no hue and black has neither hue nor saturation, so those come from before. Hue
    // 359.9 also stays, because it rounds to the same red; green does not match before, so it is
    // worked out afresh.
    Hsv const before{200, 0.7, 0.4};
    EXPECT_EQ(Hsv::showing(Color::from_rgb(0x808080), before), (Hsv{200, 0, 128 / 255.0}));
    EXPECT_EQ(Hsv::showing(Color::from_rgb(0x000000), before), (Hsv{200, 0.7, 0}));
    EXPECT_EQ(Hsv::showing(Color::from_rgb(0xFF0000), Hsv{359.9, 1, 1}), (Hsv{359.9, 1, 1}));
    EXPECT_EQ(Hsv::showing(Color::from_rgb(0xFF0000), std::nullopt), (Hsv{0, 1, 1}));
    EXPECT_EQ(Hsv::showing(Color::from_rgb(0x00FF00), before), (Hsv{120, 1, 1}));
}

TEST(Hsv, ParsesHexCodes) {
    struct Case {
        char const* text;
        std::optional<std::uint32_t> rgb;
    } const cases[] = {
        {"#fff", 0xFFFFFF}, {"fff", 0xFFFFFF}, {"  #FFFFFF \t", 0xFFFFFF}, {"fFfFfF", 0xFFFFFF},
        {"#0a0", 0x00AA00}, {"#abc", 0xAABBCC}, {"\u00a0#123456\u3000", 0x123456},
        {"", {}}, {"#", {}}, {"##abc", {}}, {"# abc", {}}, {"abcd", {}}, {"#aabbccdd", {}},
        {"ggg", {}}, {"rgb(1,2,3)", {}}, {"#abcde", {}},
    };
    // Three digits are each doubled, so 0a0 becomes 00AA00.
    for (auto const& c : cases) {
        auto const color = hsv::parse_hex(c.text);
        EXPECT_EQ(color ? std::optional(rgb(*color)) : std::nullopt, c.rgb) << c.text;
        if (color) {
            EXPECT_EQ(color->alpha(), 255);
        }
    }
    EXPECT_EQ(Color::hex(*hsv::parse_hex("#abc")), "#AABBCC");
}

}
