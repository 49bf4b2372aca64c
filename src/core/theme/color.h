// color: the RGBA colour value, its text form and the WCAG 2 contrast measure.
//
// A Color is 0xRRGGBBAA (alpha 255 is opaque). Its text form is "#RRGGBB" for opaque
// colours and "#RRGGBBAA" otherwise, upper case when written, either case when read.
// All arithmetic on channels is done in 32-bit floats, and every rounding of a channel
// rounds halves away from zero; results are clamped to 0..255.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_core::theme {

struct Color {
    std::uint32_t rgba = 0x000000FF;

    static constexpr Color from_rgba(std::uint32_t rgba) { return Color{rgba}; }
    static constexpr Color from_rgb(std::uint32_t rgb) { return Color{(rgb << 8) | 0xFF}; }

    // "#RRGGBB" or "#RRGGBBAA" in either case, white space around it ignored.
    static std::optional<Color> parse(std::string_view text);
    // Exactly seven characters "#RRGGBB", nothing around it: for props that must be opaque.
    static std::optional<Color> picked(std::string_view text);
    static std::string hex(Color color);

    // WCAG 2 contrast ratio of two colours, 1 to 21; alpha is ignored.
    static float contrast(Color a, Color b);
    // `from` mixed toward `toward` in steps of 1/50 until it reaches `target` against
    // `against`; `toward` as given when no step does.
    static Color until_contrast(Color from, Color against, Color toward, float target);
    // The colour to write text in on `fill`: white when it reads at 4.5, else a darker
    // shade of the fill itself.
    static Color ink_on_it(Color fill);

    constexpr std::uint8_t red() const { return static_cast<std::uint8_t>(rgba >> 24); }
    constexpr std::uint8_t green() const { return static_cast<std::uint8_t>(rgba >> 16); }
    constexpr std::uint8_t blue() const { return static_cast<std::uint8_t>(rgba >> 8); }
    constexpr std::uint8_t alpha() const { return static_cast<std::uint8_t>(rgba); }
    constexpr Color with_alpha(std::uint8_t a) const { return Color{(rgba & 0xFFFFFF00u) | a}; }
    constexpr Color opaque() const { return with_alpha(0xFF); }

    bool operator==(Color const&) const = default;
};

inline constexpr Color white = Color::from_rgb(0xFFFFFF);
inline constexpr Color black = Color::from_rgb(0x000000);

// WCAG 2 relative luminance (sRGB threshold 0.04045), alpha ignored.
float luminance(Color color);
// Whether white text reaches `ratio` against `fill`: 1.05 / (L + 0.05) >= ratio.
bool white_reaches(Color fill, float ratio);
// Each of red, green and blue becomes clamp(round(a + (b - a) * t)); the result is opaque.
Color mix(Color a, Color b, float t);
// `fg` laid over `bg` by fg's alpha; the result is opaque.
Color blend(Color fg, Color bg);

}
