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
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace gui::headless {

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // premultiplied ARGB, row by row
    // Glyph runs drawn as boxes because they carried no font though their shaper had one.
    int fontless_runs = 0;
    std::uint32_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Blurred shadow masks kept from one replay to the next, keyed by shape size, corners,
// blur, spread, side and scale (not colour or position), so a list of cards with one
// shadow blurs once. A host keeps one per window; the least recently used mask goes
// past the capacity.
class ShadowMaskCache {
public:
    explicit ShadowMaskCache(std::size_t capacity = 256);
    ~ShadowMaskCache();
    ShadowMaskCache(ShadowMaskCache const&) = delete;
    ShadowMaskCache& operator=(ShadowMaskCache const&) = delete;

    std::size_t size() const { return m_masks.size(); }
    std::size_t hits() const { return m_hits; }
    // The mask under `key`, made (and owned from then on) when missing.
    cairo_surface_t* find_or_make(std::string const& key, std::function<cairo_surface_t*()> const& make);
    // The mask under `key`, or null.
    cairo_surface_t* find(std::string const& key);
    // Owns `mask` under `key` from now on, which no mask has yet.
    void keep(std::string const& key, cairo_surface_t* mask);

private:
    struct Entry {
        cairo_surface_t* mask = nullptr;
        std::uint64_t used = 0;
    };
    std::size_t m_capacity;
    std::uint64_t m_clock = 0;
    std::size_t m_hits = 0;
    std::unordered_map<std::string, Entry> m_masks;
};

// At `scale` device pixels per logical pixel; the background is opaque white. Shadows
// are blurred again on every call unless a cache is given. A tall raster is drawn in
// `bands` of rows side by side (0: as many as the list, the raster's height and the
// processor's cores suit), with the bytes of one pass but in pictures scaled by a fraction
// (raster.cpp says why).
Raster rasterize(DisplayList const& list, Size viewport, float scale = 1, ShadowMaskCache* shadows = nullptr, int bands = 0);
// Refuses a raster with fontless runs: a picture of boxes where text should be.
zorv_core::Result<std::vector<unsigned char>> encode_png(Raster const& raster);

// The part of a frame that differs from the frame before, in logical pixels inside the
// viewport: the union of where the items that differ put ink (a changed clip or opacity
// group counts as the whole viewport). Empty when the frames draw the same.
std::optional<Bounds> damage_between(DisplayList const& before, DisplayList const& after, Size viewport);

// Draws `list` again inside `region` only (rounded out to whole device pixels), leaving
// every pixel outside it as it was. Inside, the pixels equal a full rasterize.
void repaint(Raster& raster, DisplayList const& list, Bounds region, float scale = 1, ShadowMaskCache* shadows = nullptr);

// A window's pixels from frame to frame: each frame is compared with the one drawn before
// and only what changed is drawn again (a blinking caret redraws its own rectangle). A new
// size or scale draws everything.
class Painter {
public:
    // False when the frame draws exactly what is already there. The list is kept, not
    // copied, until the next frame's is compared with it.
    bool paint(std::shared_ptr<DisplayList const> list, Size viewport, float scale);
    // The same for a list the caller goes on changing: a copy of it is kept.
    bool paint(DisplayList const& list, Size viewport, float scale) {
        return paint(std::make_shared<DisplayList const>(list), viewport, scale);
    }
    std::shared_ptr<Raster const> raster() const { return m_raster; }
    // What the last paint drew again; the whole viewport after a new size.
    std::optional<Bounds> last_damage() const { return m_last_damage; }

private:
    std::shared_ptr<Raster> m_raster;
    std::shared_ptr<DisplayList const> m_drawn;
    float m_scale = 0;
    Size m_viewport;
    std::optional<Bounds> m_last_damage;
    ShadowMaskCache m_shadows;
};
zorv_core::Result<Raster> decode_png(std::vector<unsigned char> const& bytes);

}
