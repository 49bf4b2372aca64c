// raster: replaying a display list onto a Cairo image surface, and PNG output.
//
// Glyphs of the monospace shaper are drawn as solid ink boxes, so images do not depend on
// the fonts of the machine; glyphs the Pango shaper made are drawn with their face.
// Shadows are blurred with three box blurs of an alpha mask, which is close to a
// Gaussian of the same radius.
#pragma once

#include "gui/display_list.h"
#include "gui/geometry.h"

#include "core/result.h"

#include <cstdint>
#include <vector>

namespace gui::headless {

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // premultiplied ARGB, row by row
    std::uint32_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// At `scale` device pixels per logical pixel; the background is opaque white.
Raster rasterize(DisplayList const& list, Size viewport, float scale = 1);
zorv_core::Result<std::vector<unsigned char>> encode_png(Raster const& raster);
zorv_core::Result<Raster> decode_png(std::vector<unsigned char> const& bytes);

}
