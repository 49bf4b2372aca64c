// display_list: what a frame paints, as plain data in paint order. Hosts replay it
// (onto Cairo); tests read it as numbers.
#pragma once

#include "gui/color.h"
#include "gui/geometry.h"
#include "gui/style.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace gui {

struct QuadPrimitive {
    Bounds bounds;
    Corners<float> radii;
    Fill fill;
    Edges<float> border;
    Hsla border_color;
    BorderStyle border_style = BorderStyle::Solid;
    bool operator==(QuadPrimitive const&) const = default;
};

struct ShadowPrimitive {
    Bounds bounds;  // of the box casting it
    Corners<float> radii;
    Shadow shadow;
    bool operator==(ShadowPrimitive const&) const = default;
};

struct NativeFont;

struct GlyphPrimitive {
    std::uint32_t id = 0;
    float x = 0;  // left edge
    float advance = 0;
    float dy = 0;  // from the baseline, downward
    bool operator==(GlyphPrimitive const&) const = default;
};

// One run of glyphs on one row, on a baseline.
struct GlyphRunPrimitive {
    Point origin;  // x of the row start, y of the baseline
    float font_size = 0;
    float ascent = 0;
    float descent = 0;
    std::string family;
    int weight = 400;
    Hsla color;
    std::vector<GlyphPrimitive> glyphs;
    std::optional<float> underline;  // thickness
    std::optional<Hsla> underline_color;  // the glyphs' colour when not set
    bool underline_wavy = false;
    bool strikethrough = false;
    std::optional<Hsla> strikethrough_color;
    // The face the glyph ids belong to; null for the monospace shaper, whose glyphs are
    // drawn as ink boxes.
    std::shared_ptr<NativeFont const> font;
    // Set when the glyphs came from the monospace shaper, so boxes are meant. A run with
    // neither a font nor this mark lost its font on the way; the raster counts it.
    bool ink_boxes = false;
    bool operator==(GlyphRunPrimitive const&) const = default;
};

struct PathVerb {
    enum class Kind { Move, Line, Cubic, Close } kind = Kind::Move;
    Point points[3];
    bool operator==(PathVerb const&) const = default;
};

enum class LineCap { Butt, Round };
enum class LineJoin { Miter, Round };  // miters are cut at a limit of 4

struct PathPrimitive {
    std::vector<PathVerb> verbs;
    Hsla fill;
    bool even_odd = false;
    std::optional<float> stroke_width;
    Hsla stroke;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    std::vector<float> dashes;  // on, off, ... lengths; empty for a solid stroke
    bool operator==(PathPrimitive const&) const = default;
};

enum class ObjectFit { Fill, Contain, Cover };

struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // premultiplied ARGB, row by row
};

// One straight-alpha RGBA pixel as ImageData keeps it.
inline std::uint32_t premultiplied_argb(unsigned r, unsigned g, unsigned b, unsigned a) {
    auto mul = [a](unsigned c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

struct ImagePrimitive {
    Bounds bounds;
    Corners<float> radii;
    ObjectFit fit = ObjectFit::Fill;
    bool greyed = false;
    std::shared_ptr<ImageData const> image;
    std::optional<Hsla> tint;  // draw the image's alpha as a mask of this colour (icons)
    bool operator==(ImagePrimitive const&) const = default;
};

struct PushClip {
    Bounds bounds;
    Corners<float> radii;
    bool operator==(PushClip const&) const = default;
};
struct PopClip {
    bool operator==(PopClip const&) const = default;
};
struct PushOpacity {
    float opacity = 1;
    bool operator==(PushOpacity const&) const = default;
};
struct PopOpacity {
    bool operator==(PopOpacity const&) const = default;
};

using Primitive = std::variant<QuadPrimitive, ShadowPrimitive, GlyphRunPrimitive, PathPrimitive, ImagePrimitive, PushClip,
                               PopClip, PushOpacity, PopOpacity>;

struct DisplayList {
    std::vector<Primitive> items;
    template<class P>
    std::vector<P const*> all() const {
        std::vector<P const*> out;
        for (auto const& i : items)
            if (auto p = std::get_if<P>(&i))
                out.push_back(p);
        return out;
    }
};

}
