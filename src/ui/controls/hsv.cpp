/*
 * Converts between the picker's hue, saturation and value and the caller's byte RGB colour, and
 * reads typed hex text into such a colour. Rounding to bytes loses detail, so showing() runs the
 * previous Hsv forward through color() and derives a new one only when the two colours differ.
 */
#include "ui/controls/hsv.h"

#include "core/white_space.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorv_ui::controls {

using zorv_core::theme::Color;

Color Hsv::color(Hsv const& hsv) {
    double const s = std::clamp(hsv.s, 0.0, 1.0);
    double const v = std::clamp(hsv.v, 0.0, 1.0);
    double h = std::fmod(hsv.h, 360.0);
    if (h < 0)
        h += 360;
    h /= 60;
    // The negated test also turns a NaN hue, such as fmod gives for an infinite one, into 0 before
    // the cast to int.
    if (!(h < 6))  // -1e-20 plus 360 is 360
        h = 0;
    // Hue 210 at full saturation and value: h is 3.5, sector 3, c 1, x 0.5 and m 0, which gives
    // bytes 0, 128, 255.
    int const sector = int(std::floor(h));
    double const c = s * v;
    double const x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double const m = v - c;
    double r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    auto const byte = [m](double component) {
        return std::uint32_t(std::clamp(std::round((component + m) * 255), 0.0, 255.0));
    };
    return Color::from_rgb(byte(r) << 16 | byte(g) << 8 | byte(b));
}

Hsv Hsv::showing(Color color, std::optional<Hsv> previous) {
    if (previous && Hsv::color(*previous).rgba == color.rgba)
        return *previous;
    double const r = color.red() / 255.0, g = color.green() / 255.0, b = color.blue() / 255.0;
    double const max = std::max({r, g, b});
    double const min = std::min({r, g, b});
    double const d = max - min;
    double hue = 0;
    if (d != 0) {
        if (max == r) {
            // fmod keeps the sign, so a red with more blue than green comes out negative: bytes
            // 255, 0, 128 give about -0.5, then 5.5 after the wrap, near 330 degrees.
            hue = std::fmod((g - b) / d, 6.0);
            if (hue < 0)
                hue += 6;
            hue *= 60;
        } else if (max == g) {
            hue = 60 * ((b - r) / d + 2);
        } else {
            hue = 60 * ((r - g) / d + 4);
        }
    }
    Hsv out{hue, max == 0 ? 0 : d / max, max};
    if (previous) {
        // The formulas above give 0 for what grey and black leave undefined; the previous values
        // keep the picker's position from jumping there.
        if (out.s == 0 || max == 0)
            out.h = previous->h;
        if (max == 0)
            out.s = previous->s;
    }
    return out;
}

namespace hsv {

std::optional<Color> parse_hex(std::string_view text) {
    text = zorv_core::white_space::trimmed(text);
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    // "#0f8" gathers 0x00, 0xff and 0x88 into 0x00ff88.
    std::uint32_t rgb = 0;
    for (char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // Three digits stand for six: each is doubled.
        rgb = text.size() == 3 ? (rgb << 8) | std::uint32_t(digit * 17) : (rgb << 4) | std::uint32_t(digit);
    }
    // Empty text ends up here too. Longer runs of hex digits have merely shifted high bits out of
    // the unsigned value before being refused.
    if (text.size() != 3 && text.size() != 6)
        return std::nullopt;
    return Color::from_rgb(rgb);
}

}

}
