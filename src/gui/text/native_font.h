// native_font: what a NativeFont holds, for the Pango shaper that makes them and the
// Cairo replay that draws with them. Private to the framework: nothing outside src/gui
// includes Cairo through it.
#pragma once

#include "gui/text.h"

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace gui {

struct NativeFont {
    // The face at the size it was shaped with, options (no hinting) included.
    cairo_scaled_font_t* scaled = nullptr;
    // Whatever else must live as long as the face (the shaper's font object).
    std::shared_ptr<void> owner;
    ~NativeFont() {
        if (scaled)
            cairo_scaled_font_destroy(scaled);
    }
};

// Glyph ids at or above this mark nothing to draw (zero-width glyphs, characters the
// fonts lack).
inline constexpr std::uint32_t first_undrawn_glyph = 0x0FFFFFFF;

}
