/*
 * Assembles the built-in themes from colour constants. One theme reads its roles straight from a
 * table, while the others pass five seeds per mode through derive; both ways give finished light
 * and dark palettes, which spec combines with the texts and a row of swatches. The swatches start
 * from the accent stored in those palettes, so it is not passed separately.
 */
#include "core/theme/presets.h"

#include "core/theme/palette.h"

namespace zorv_core::theme {

namespace {

constexpr Color rgb(std::uint32_t v) { return Color::from_rgb(v); }
constexpr Color rgba(std::uint32_t v) { return Color::from_rgba(v); }

struct StandardPair {
    std::uint32_t light;
    std::uint32_t dark;
};

// Orange, blue, green, violet, pink, yellow.
constexpr std::array<StandardPair, 6> standard_pairs{{
    {0xFF4F00, 0xFF5A14}, {0x2160E8, 0x6E98FF}, {0x0E8A51, 0x38C682},
    {0x6B4EFF, 0x9D8BFF}, {0xD9367A, 0xF0649F}, {0xC98A00, 0xF2AA3D},
}};

// The row index is the role number, so a change to the role order needs the same change here. A
// missing row would still compile and leave the last role at zero, which is fully transparent.
Colors zorv_palette(Mode mode) {
    // Each row: role order of colors.h; light and dark values.
    static constexpr std::array<std::array<std::uint32_t, 2>, role_count> fixed{{
        {0xE7E7E3FF, 0x0A0A0BFF}, {0xFFFFFFFF, 0x141416FF}, {0xF7F7F4FF, 0x1A1A1DFF}, {0xF0F0ECFF, 0x0F0F11FF},
        {0x0D0D0FFF, 0xF2F2EFFF}, {0x3B3C41FF, 0xC6C7CCFF}, {0x66676DFF, 0x8E8F95FF}, {0xA3A4A9FF, 0x55565CFF},
        {0xE5E5E1FF, 0x232327FF}, {0xD5D5D0FF, 0x313136FF}, {0xFF4F00FF, 0xFF5A14FF}, {0xC23A00FF, 0xFF8048FF},
        {0xFFEBE0FF, 0xFF5A1426}, {0xFFFFFFFF, 0xFFFFFFFF}, {0x0E8A51FF, 0x38C682FF}, {0xDDF2E6FF, 0x38C68224},
        {0xA15F00FF, 0xF2AA3DFF}, {0xFBF0DAFF, 0xF2AA3D24}, {0xCC2A1EFF, 0xFF5F53FF}, {0xFCE6E3FF, 0xFF5F5324},
        {0x2160E8FF, 0x6E98FFFF}, {0xE4ECFDFF, 0x6E98FF26}, {0x18181A57, 0x00000094}, {0xF5F5F2FF, 0x0E0E10FF},
        {0xEDEDE9FF, 0x222226FF}, {0x1B1B1EFF, 0x2A2A2FFF},
    }};
    Colors colors;
    for (std::size_t i = 0; i < role_count; ++i)
        colors.values[i] = rgba(fixed[i][mode == Mode::Light ? 0 : 1]);
    return colors;
}

// Filled by position in the lists below: line, background, panel, ink, accent. Reordering the
// fields would swap colours without a compile error.
struct Seeds {
    std::uint32_t line, bg, panel, ink, accent;
};

Colors derived(Seeds s, Mode mode) {
    return derive(PaletteSeed{rgb(s.line), rgb(s.bg), rgb(s.panel), rgb(s.ink), rgb(s.accent)}, mode);
}

ThemeSpec with_corners(ThemeSpec spec, float corners) {
    spec.corners = corners;
    return spec;
}

}

// The result has seven entries. Graphite's accent equals the blue pair, so blue is skipped and the
// other five follow; paper's accent equals none, so the first five pairs follow and yellow is left
// out by the size limit.
std::vector<Accent> swatches_around(Accent const& accent) {
    std::vector<Accent> swatches{accent};
    for (auto const& pair : standard_pairs) {
        Accent const standard{Accent::Custom{rgb(pair.light), rgb(pair.dark)}};
        if (swatches.size() < 6 && standard != accent)
            swatches.push_back(standard);
    }
    swatches.push_back(Accent{Accent::Ink{}});
    return swatches;
}

ThemeSpec spec(std::string id, std::string name, std::string description, Colors light, Colors dark) {
    ThemeSpec spec;
    spec.id = std::move(id);
    spec.name = std::move(name);
    spec.description = std::move(description);
    // Both palettes must already hold their Accent role, as the first swatch is read from them.
    spec.swatches = swatches_around(Accent{Accent::Custom{light[Role::Accent], dark[Role::Accent]}});
    spec.light = light;
    spec.dark = dark;
    return spec;
}

ThemeSpec zorv() {
    return spec("zorv", "tallowin", "Aluminum and signal orange", zorv_palette(Mode::Light), zorv_palette(Mode::Dark));
}

// The first theme keeps the default corners of ThemeSpec; the others set their own.
std::vector<ThemeSpec> built_in() {
    auto const L = Mode::Light;
    auto const D = Mode::Dark;
    return {
        zorv(),
        with_corners(spec("paper", "Paper", "Warm paper, red ink",
                          derived({0xE4DCCB, 0xEFE9DD, 0xFBF8F2, 0x2B2620, 0xC8371E}, L),
                          derived({0x332D27, 0x191613, 0x221E1A, 0xEFE8DC, 0xE0573C}, D)), 7),
        with_corners(spec("graphite", "Graphite", "Cool grays, blue",
                          derived({0xE1E4E8, 0xE9EBEE, 0xFFFFFF, 0x111418, 0x2160E8}, L),
                          derived({0x242830, 0x0D0F12, 0x15181D, 0xE8EAED, 0x6E98FF}, D)), 7),
        with_corners(spec("meadow", "Meadow", "Soft green, calm",
                          derived({0xDCE6DF, 0xE6EEE8, 0xFFFFFF, 0x0F1A13, 0x0E8A51}, L),
                          derived({0x1F2A22, 0x0B120D, 0x121A15, 0xE6EFE8, 0x38C682}, D)), 12),
    };
}

// This list is kept by hand beside built_in: a theme added there needs its id here too, or its id
// is not reserved. The match is exact, so "Paper" is not built in.
bool is_built_in(std::string_view id) {
    return id == "zorv" || id == "paper" || id == "graphite" || id == "meadow";
}

}
