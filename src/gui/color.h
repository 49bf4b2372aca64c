// color: colours as hue, saturation, lightness and alpha (each 0..1), the form styles
// are written in, and straight (not premultiplied) sRGB for painting.
#pragma once

#include <cstdint>

namespace gui {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(Rgba const&) const = default;
};

struct Hsla {
    float h = 0, s = 0, l = 0, a = 0;
    bool operator==(Hsla const&) const = default;
    bool is_transparent() const { return a <= 0; }
    Hsla with_alpha(float alpha) const { return {h, s, l, alpha}; }
};

Hsla hsla(float h, float s, float l, float a);
// From 0xRRGGBB and an alpha.
Hsla rgb(std::uint32_t hex, float a = 1);
Rgba to_rgba(Hsla c);
Hsla from_rgba(Rgba c);
// `top` laid over `base` by its alpha (source-over on straight colours).
Hsla over(Hsla base, Hsla top);
inline Hsla transparent() { return {}; }
inline Hsla black() { return {0, 0, 0, 1}; }
inline Hsla white() { return {0, 0, 1, 1}; }

}
