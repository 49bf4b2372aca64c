/*
 * Converts colours between text and packed 32-bit values and measures contrast between them.
 * luminance turns each channel into linear light, contrast compares two luminances, and
 * until_contrast mixes step by step until a target ratio is met; ink_on_it builds on that search.
 * Mixed channels pass through channel, so rounding and clamping sit in one place.
 */
#include "core/theme/color.h"

#include "core/white_space.h"

#include <algorithm>
#include <cmath>

namespace zorv_core::theme {

namespace {

std::optional<std::uint32_t> hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<std::uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint32_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint32_t>(c - 'a' + 10);
    return std::nullopt;
}

// The curve switches at 0.04045 on the 0..1 scale: byte 10 is 0.0392 and takes the division, byte
// 11 is 0.0431 and takes the power.
float linear(std::uint8_t byte) {
    float const c = static_cast<float>(byte) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The clamp has to come before the cast, since converting a float that does not fit a uint8_t is
// undefined.
std::uint8_t channel(float value) {
    return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0f, 255.0f));
}

std::uint8_t mixed(std::uint8_t a, std::uint8_t b, float t) {
    float const fa = a;
    return channel(fa + (static_cast<float>(b) - fa) * t);
}

Color from_channels(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Color::from_rgba((std::uint32_t{r} << 24) | (std::uint32_t{g} << 16) | (std::uint32_t{b} << 8) | 0xFF);
}

}

std::optional<Color> Color::parse(std::string_view text) {
    text = white_space::trimmed(text);
    if (text.empty() || text[0] != '#')
        return std::nullopt;
    if (text.size() != 7 && text.size() != 9)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text.substr(1)) {
        auto digit = hex_digit(c);
        if (!digit)
            return std::nullopt;
        // Each digit shifts in four bits, so eight digits fill the 32 bits exactly; the length
        // check above keeps a ninth from pushing the first one out.
        value = (value << 4) | *digit;
    }
    return text.size() == 7 ? from_rgb(value) : from_rgba(value);
}

std::optional<Color> Color::picked(std::string_view text) {
    // The length is tested before parse trims, so " #1A2B3C" is refused here. "#1A2B3 " passes
    // this test but is six characters once trimmed, and parse refuses it.
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    return parse(text);
}

std::string Color::hex(Color color) {
    static constexpr char digits[] = "0123456789ABCDEF";
    int const count = color.alpha() == 0xFF ? 6 : 8;
    std::string out = "#";
    // Digits come from the top nibble down: shift 28 first, and shift 8 for the sixth, which
    // leaves the alpha byte out of the short form.
    for (int i = 0; i < count; ++i)
        out += digits[(color.rgba >> (28 - 4 * i)) & 0xF];
    return out;
}

float luminance(Color color) {
    return 0.2126f * linear(color.red()) + 0.7152f * linear(color.green()) + 0.0722f * linear(color.blue());
}

bool white_reaches(Color fill, float ratio) { return 1.05f / (luminance(fill) + 0.05f) >= ratio; }

float Color::contrast(Color a, Color b) {
    float const la = luminance(a);
    float const lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color mix(Color a, Color b, float t) {
    return from_channels(mixed(a.red(), b.red(), t), mixed(a.green(), b.green(), t), mixed(a.blue(), b.blue(), t));
}

Color blend(Color fg, Color bg) {
    float const a = std::min(static_cast<float>(fg.alpha()) / 255.0f, 1.0f);
    return mix(bg, fg, a);
}

Color Color::until_contrast(Color from, Color against, Color toward, float target) {
    for (int i = 0; i < 50; ++i) {
        // Step 0 is `from` itself, made opaque because mix drops alpha.
        Color const candidate = mix(from, toward, static_cast<float>(i) / 50.0f);
        if (contrast(candidate, against) >= target)
            return candidate;
    }
    Color const last = mix(from, toward, 1.0f);
    return contrast(last, against) >= target ? last : toward;
}

Color Color::ink_on_it(Color fill) {
    if (white_reaches(fill, 4.5f))
        return white;
    // Black can always meet 4.5 here: white fails only when the luminance is above about 0.183,
    // and black then reaches at least 0.233 / 0.05, about 4.67.
    return until_contrast(fill.opaque(), fill.opaque(), black, 4.5f);
}

}
