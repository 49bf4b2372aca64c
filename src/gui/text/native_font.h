// native_font: what a NativeFont holds, for the Pango shaper that makes them and the
// Cairo replay that draws with them. Private to the framework: nothing outside src/gui
// includes Cairo through it.
#pragma once

#include "gui/text.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace gui {

struct NativeFont {
    // The face at the size it was shaped with, options (no hinting) included.
    cairo_scaled_font_t* scaled = nullptr;
    // Whatever else must live as long as the face (the shaper's font object).
    std::shared_ptr<void> owner;
    // Draws the box standing for a character no face has (an unknown glyph id) with its
    // baseline's left end at the current point, in the current colour; none when the
    // shaper makes no such glyphs.
    std::function<void(cairo_t*, std::uint32_t glyph, float advance)> draw_unknown;
    ~NativeFont() {
        if (scaled)
            cairo_scaled_font_destroy(scaled);
    }
};

// Glyph ids at or above this are no glyph of the face: zero-width glyphs (nothing to
// draw) and, with unknown_glyph_flag set, characters the fonts lack (drawn as boxes).
inline constexpr std::uint32_t first_undrawn_glyph = 0x0FFFFFFF;
inline constexpr std::uint32_t unknown_glyph_flag = 0x10000000;

}
