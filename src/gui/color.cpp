/*
 * Converts colours between HSL and straight RGB; over() blends in RGB and converts the result
 * back.
 */
#include "gui/color.h"

#include <algorithm>
#include <cmath>

namespace gui {

Hsla hsla(float h, float s, float l, float a) { return {h, s, l, a}; }

Hsla rgb(std::uint32_t hex, float a) {
    return from_rgba({((hex >> 16) & 0xff) / 255.f, ((hex >> 8) & 0xff) / 255.f, (hex & 0xff) / 255.f, a});
}

Hsla from_rgba(Rgba c) {
    float r = c.r, g = c.g, b = c.b, a = c.a;
    float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    float l = (hi + lo) / 2, d = hi - lo;
    // Greys have no hue, and returning here keeps the divisions below from dividing by zero.
    if (d == 0)
        return {0, 0, l, a};
    float s = l > 0.5f ? d / (2 - hi - lo) : d / (hi + lo);
    // The largest channel picks the offset, in sixths of the circle: pure blue gives 0 / 1 + 4 =
    // 4, so h is 4/6.
    float h = hi == r ? (g - b) / d + (g < b ? 6 : 0) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
    return {h / 6, s, l, a};
}

namespace {
float hue_channel(float p, float q, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.f / 6) return p + (q - p) * 6 * t;
    if (t < 1.f / 2) return q;
    if (t < 2.f / 3) return p + (q - p) * (2.f / 3 - t) * 6;
    return p;
}
}

Rgba to_rgba(Hsla c) {
    if (c.s == 0)
        return {c.l, c.l, c.l, c.a};
    float q = c.l < 0.5f ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
    float p = 2 * c.l - q;
    // Whole turns drop out, so -0.75 becomes 0.25, and hue_channel needs at most one wrap after
    // the shift by a third.
    float h = c.h - std::floor(c.h);
    return {hue_channel(p, q, h + 1.f / 3), hue_channel(p, q, h), hue_channel(p, q, h - 1.f / 3), c.a};
}

Hsla over(Hsla base, Hsla top) {
    Rgba b = to_rgba(base), t = to_rgba(top);
    float a = t.a + b.a * (1 - t.a);
    if (a <= 0)
        return transparent();
    auto mix = [&](float tc, float bc) { return (tc * t.a + bc * b.a * (1 - t.a)) / a; };
    return from_rgba({mix(t.r, b.r), mix(t.g, b.g), mix(t.b, b.b), a});
}

}
