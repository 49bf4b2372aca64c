#include "gui/headless/raster.h"

#include "gui/headless/shadow_blur.h"

#include "gui/image.h"
#include "gui/text/native_font.h"

#include "core/overloaded.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace gui::headless {

namespace {

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

void set_color(cairo_t* cr, Hsla c) {
    auto rgba = to_rgba(c);
    cairo_set_source_rgba(cr, rgba.r, rgba.g, rgba.b, rgba.a);
}

void rounded_rect(cairo_t* cr, Bounds b, Corners<float> r) {
    float max_r = std::min(b.size.width, b.size.height) / 2;
    auto c = [&](float v) { return std::clamp(v, 0.f, max_r); };
    double x = b.left(), y = b.top(), w = b.size.width, h = b.size.height;
    double tl = c(r.top_left), tr = c(r.top_right), br = c(r.bottom_right), bl = c(r.bottom_left);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - tr, y + tr, tr, -M_PI / 2, 0);
    cairo_arc(cr, x + w - br, y + h - br, br, 0, M_PI / 2);
    cairo_arc(cr, x + bl, y + h - bl, bl, M_PI / 2, M_PI);
    cairo_arc(cr, x + tl, y + tl, tl, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

Corners<float> shrink_radii(Corners<float> r, Edges<float> by) {
    return {std::max(0.f, r.top_left - std::max(by.top, by.left)), std::max(0.f, r.top_right - std::max(by.top, by.right)),
            std::max(0.f, r.bottom_right - std::max(by.bottom, by.right)),
            std::max(0.f, r.bottom_left - std::max(by.bottom, by.left))};
}

Corners<float> grow_radii(Corners<float> r, float by) {
    auto g = [&](float v) { return v > 0 ? std::max(0.f, v + by) : 0.f; };
    return {g(r.top_left), g(r.top_right), g(r.bottom_right), g(r.bottom_left)};
}

void set_fill(cairo_t* cr, Fill const& fill, Bounds b) {
    if (!fill.gradient) {
        set_color(cr, fill.solid);
        return;
    }
    auto const& g = *fill.gradient;
    // CSS angles: 0 points up, 90 right, 180 down.
    double a = g.angle * M_PI / 180, dx = std::sin(a), dy = -std::cos(a);
    double half = (std::abs(b.size.width * dx) + std::abs(b.size.height * dy)) / 2;
    double cx = b.left() + b.size.width / 2, cy = b.top() + b.size.height / 2;
    auto* pattern = cairo_pattern_create_linear(cx - dx * half, cy - dy * half, cx + dx * half, cy + dy * half);
    auto from = to_rgba(g.from), to = to_rgba(g.to);
    cairo_pattern_add_color_stop_rgba(pattern, 0, from.r, from.g, from.b, from.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, to.r, to.g, to.b, to.a);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

void draw_quad(cairo_t* cr, QuadPrimitive const& q) {
    auto const& w = q.border;
    bool has_border = (w.top > 0 || w.right > 0 || w.bottom > 0 || w.left > 0) && !q.border_color.is_transparent();
    if (q.fill.is_visible()) {
        rounded_rect(cr, q.bounds, q.radii);
        set_fill(cr, q.fill, q.bounds);
        cairo_fill(cr);
    }
    if (!has_border)
        return;
    Bounds inner{{q.bounds.left() + w.left, q.bounds.top() + w.top},
                 {std::max(0.f, q.bounds.size.width - w.left - w.right), std::max(0.f, q.bounds.size.height - w.top - w.bottom)}};
    set_color(cr, q.border_color);
    if (q.border_style == BorderStyle::Dashed) {
        float width = std::max({w.top, w.right, w.bottom, w.left});
        double dash[] = {3.0 * width, 3.0 * width};
        Bounds mid{{q.bounds.left() + width / 2, q.bounds.top() + width / 2},
                   {q.bounds.size.width - width, q.bounds.size.height - width}};
        rounded_rect(cr, mid, grow_radii(q.radii, -width / 2));
        cairo_set_line_width(cr, width);
        cairo_set_dash(cr, dash, 2, 0);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        return;
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    rounded_rect(cr, q.bounds, q.radii);
    rounded_rect(cr, inner, shrink_radii(q.radii, w));
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

struct ShadowShape {
    Bounds shape;
    Corners<float> radii;
    Bounds area;  // what the mask covers
    float pad = 0;
};

ShadowShape shadow_shape(ShadowPrimitive const& s) {
    auto const& sh = s.shadow;
    ShadowShape out;
    out.shape = {{s.bounds.left() + sh.offset.x - sh.spread, s.bounds.top() + sh.offset.y - sh.spread},
                 {s.bounds.size.width + 2 * sh.spread, s.bounds.size.height + 2 * sh.spread}};
    out.radii = grow_radii(s.radii, sh.spread);
    if (sh.inset) {
        out.shape = {{s.bounds.left() + sh.offset.x + sh.spread, s.bounds.top() + sh.offset.y + sh.spread},
                     {s.bounds.size.width - 2 * sh.spread, s.bounds.size.height - 2 * sh.spread}};
        out.radii = grow_radii(s.radii, -sh.spread);
    }
    out.pad = sh.blur + 2;
    out.area = sh.inset ? s.bounds
                        : Bounds{{out.shape.left() - out.pad, out.shape.top() - out.pad},
                                 {out.shape.size.width + 2 * out.pad, out.shape.size.height + 2 * out.pad}};
    return out;
}

// The blurred A8 mask of a shadow: the shape filled, then three box blurs.
Surface shadow_mask(ShadowShape const& ss, float blur, bool inset, float scale) {
    auto const& area = ss.area;
    int w = std::max(1, static_cast<int>(std::ceil(area.size.width * scale))), h = std::max(1, static_cast<int>(std::ceil(area.size.height * scale)));
    Surface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
    {
        Context m(cairo_create(mask.get()));
        cairo_scale(m.get(), scale, scale);
        cairo_translate(m.get(), -area.left(), -area.top());
        if (inset) {
            cairo_set_fill_rule(m.get(), CAIRO_FILL_RULE_EVEN_ODD);
            cairo_rectangle(m.get(), area.left() - ss.pad, area.top() - ss.pad, area.size.width + 2 * ss.pad, area.size.height + 2 * ss.pad);
        }
        rounded_rect(m.get(), ss.shape, ss.radii);
        cairo_set_source_rgba(m.get(), 0, 0, 0, 1);
        cairo_fill(m.get());
    }
    cairo_surface_flush(mask.get());
    int stride = cairo_image_surface_get_stride(mask.get());
    auto* data = cairo_image_surface_get_data(mask.get());
    if (blur > 0) {
        blur_mask(data, stride, w, h, std::max(1, static_cast<int>(std::lround(blur * scale / 2 / 1.7))));
        cairo_surface_mark_dirty(mask.get());
    }
    return mask;
}

// A mask depends on the shape's size and corners, the blur, the spread, the side, the
// scale and where the area falls inside a device pixel; not on the colour or position.
std::string mask_key(ShadowShape const& ss, ShadowPrimitive const& s, float scale) {
    auto q = [](float v) { return std::to_string(std::lround(v * 64)); };
    auto frac = [&](float v) { return q(v * scale - std::floor(v * scale)); };
    auto const& r = ss.radii;
    auto const& sh = s.shadow;
    return q(ss.shape.size.width) + ',' + q(ss.shape.size.height) + ',' + q(r.top_left) + ',' + q(r.top_right) + ',' +
           q(r.bottom_right) + ',' + q(r.bottom_left) + ',' + q(sh.blur) + ',' + q(sh.spread) + (sh.inset ? ",i" : ",o") + ',' +
           q(scale) + ',' + frac(ss.area.left()) + ',' + frac(ss.area.top()) + ',' + q(ss.shape.left() - ss.area.left()) + ',' +
           q(ss.shape.top() - ss.area.top()) + ',' + q(ss.area.size.width) + ',' + q(ss.area.size.height);
}

// Device pixel rectangles: where a shadow shows. A drop shadow's box large enough to hide a
// middle of its own gives the four bands around that middle; a smaller box, or an inset
// shadow (drawn inside its box), the whole area of the mask. The middle keeps a pixel and
// the largest corner away from the box's edges, so the shadow shows nowhere inside it.
std::vector<std::array<int, 4>> shadow_bands(ShadowPrimitive const& s, Bounds area, float scale) {
    auto const& r = s.radii;
    float const inward = std::max({r.top_left, r.top_right, r.bottom_right, r.bottom_left, 0.f}) + 1;
    int const x0 = static_cast<int>(std::floor(area.left() * scale)) - 1, y0 = static_cast<int>(std::floor(area.top() * scale)) - 1;
    int const x1 = static_cast<int>(std::ceil(area.right() * scale)) + 1, y1 = static_cast<int>(std::ceil(area.bottom() * scale)) + 1;
    int const left = static_cast<int>(std::ceil((s.bounds.left() + inward) * scale));
    int const right = static_cast<int>(std::floor((s.bounds.right() - inward) * scale));
    int const top = static_cast<int>(std::ceil((s.bounds.top() + inward) * scale));
    int const bottom = static_cast<int>(std::floor((s.bounds.bottom() - inward) * scale));
    long const whole = static_cast<long>(x1 - x0) * (y1 - y0);
    long const middle = right > left && bottom > top ? static_cast<long>(right - left) * (bottom - top) : 0;
    // Four draws cost more than one for a box whose middle is a small part of its shadow.
    if (s.shadow.inset || middle * 2 < whole)
        return {{x0, y0, x1, y1}};
    return {{x0, y0, x1, top}, {x0, bottom, x1, y1}, {x0, top, left, bottom}, {right, top, x1, bottom}};
}

// Where a replay's shadows take their masks: the window's cache, which keeps what it makes;
// or, for bands drawn side by side, the masks made for the frame before the bands began,
// which the bands only read. Without either, each shadow blurs its own.
struct Masks {
    ShadowMaskCache* cache = nullptr;
    std::unordered_map<std::string, cairo_surface_t*> const* made = nullptr;
};

void draw_shadow(cairo_t* cr, ShadowPrimitive const& s, float scale, Masks masks) {
    auto const& sh = s.shadow;
    auto ss = shadow_shape(s);
    auto const& area = ss.area;
    Surface made;
    cairo_surface_t* mask = nullptr;
    if (masks.made) {
        if (auto found = masks.made->find(mask_key(ss, s, scale)); found != masks.made->end())
            mask = found->second;
    } else if (masks.cache) {
        mask = masks.cache->find_or_make(mask_key(ss, s, scale), [&] { return shadow_mask(ss, sh.blur, sh.inset, scale).release(); });
    }
    if (!mask) {
        made = shadow_mask(ss, sh.blur, sh.inset, scale);
        mask = made.get();
    }
    cairo_save(cr);
    if (sh.inset) {
        rounded_rect(cr, s.bounds, s.radii);
        cairo_clip(cr);
    } else {
        // A drop shadow is not drawn under its box. Cairo makes the mask of that clip over
        // the clip's extents, so a large box's shadow is drawn band by band: each band's
        // mask is small, and the middle of the box, which hides the shadow, costs nothing.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, area.left() - 1, area.top() - 1, area.size.width + 2, area.size.height + 2);
        rounded_rect(cr, s.bounds, s.radii);
        cairo_clip(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    set_color(cr, sh.color);
    cairo_scale(cr, 1 / scale, 1 / scale);
    for (auto const& [x0, y0, x1, y1] : shadow_bands(s, area, scale)) {
        if (x1 <= x0 || y1 <= y0)
            continue;
        cairo_save(cr);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
        cairo_mask_surface(cr, mask, area.left() * scale, area.top() * scale);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// Glyphs of a real face are drawn with it; the monospace shaper's as ink boxes.
void draw_glyph_shapes(cairo_t* cr, GlyphRunPrimitive const& g) {
    if (g.font && g.font->scaled) {
        std::vector<cairo_glyph_t> glyphs;
        glyphs.reserve(g.glyphs.size());
        bool unknown = false;
        for (auto const& glyph : g.glyphs) {
            if (glyph.id < first_undrawn_glyph)
                glyphs.push_back({glyph.id, g.origin.x + glyph.x, g.origin.y + glyph.dy});
            unknown = unknown || (glyph.id & unknown_glyph_flag) != 0;
        }
        cairo_set_scaled_font(cr, g.font->scaled);
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        if (unknown && g.font->draw_unknown)
            for (auto const& glyph : g.glyphs)
                if (glyph.id & unknown_glyph_flag) {
                    cairo_move_to(cr, g.origin.x + glyph.x, g.origin.y + glyph.dy);
                    g.font->draw_unknown(cr, glyph.id, glyph.advance);
                }
        return;
    }
    float ink_top = g.origin.y - g.ascent * 0.7f;
    for (auto const& glyph : g.glyphs) {
        if (glyph.id == ' ')
            continue;
        cairo_rectangle(cr, g.origin.x + glyph.x + glyph.advance * 0.1, ink_top, glyph.advance * 0.8, g.ascent * 0.7);
    }
    cairo_fill(cr);
}

// A wave of the underline's thickness, one period every four thicknesses (at least 4 px).
void wavy_line(cairo_t* cr, float x0, float x1, float y, float thickness) {
    float period = std::max(4.f, 4 * thickness), amplitude = std::max(1.f, thickness);
    cairo_move_to(cr, x0, y);
    for (float x = x0; x < x1; x += period / 2) {
        float mid = std::min(x + period / 4, x1), end = std::min(x + period / 2, x1);
        bool up = static_cast<int>((x - x0) / (period / 2) + 0.5f) % 2 == 0;
        cairo_curve_to(cr, mid, y + (up ? -amplitude : amplitude), mid, y + (up ? -amplitude : amplitude), end, y);
    }
    cairo_set_line_width(cr, thickness);
    cairo_stroke(cr);
}

void draw_glyphs(cairo_t* cr, GlyphRunPrimitive const& g) {
    set_color(cr, g.color);
    draw_glyph_shapes(cr, g);
    if (g.glyphs.empty())
        return;
    float x0 = g.origin.x + g.glyphs.front().x, x1 = g.origin.x + g.glyphs.back().x + g.glyphs.back().advance;
    if (g.underline) {
        set_color(cr, g.underline_color.value_or(g.color));
        if (g.underline_wavy) {
            wavy_line(cr, x0, x1, g.origin.y + 1 + *g.underline, *g.underline);
        } else {
            cairo_rectangle(cr, x0, g.origin.y + 1, x1 - x0, *g.underline);
            cairo_fill(cr);
        }
    }
    if (g.strikethrough) {
        set_color(cr, g.strikethrough_color.value_or(g.color));
        cairo_rectangle(cr, x0, g.origin.y - g.ascent * 0.35f, x1 - x0, 1);
        cairo_fill(cr);
    }
}

void draw_path(cairo_t* cr, PathPrimitive const& p) {
    for (auto const& v : p.verbs) {
        switch (v.kind) {
        case PathVerb::Kind::Move: cairo_move_to(cr, v.points[0].x, v.points[0].y); break;
        case PathVerb::Kind::Line: cairo_line_to(cr, v.points[0].x, v.points[0].y); break;
        case PathVerb::Kind::Cubic:
            cairo_curve_to(cr, v.points[0].x, v.points[0].y, v.points[1].x, v.points[1].y, v.points[2].x, v.points[2].y);
            break;
        case PathVerb::Kind::Close: cairo_close_path(cr); break;
        }
    }
    if (!p.fill.is_transparent()) {
        set_color(cr, p.fill);
        cairo_set_fill_rule(cr, p.even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        p.stroke_width ? cairo_fill_preserve(cr) : cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    if (p.stroke_width) {
        set_color(cr, p.stroke);
        cairo_set_line_width(cr, *p.stroke_width);
        cairo_set_line_cap(cr, p.cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, p.join == LineJoin::Round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, 4);
        std::vector<double> dashes(p.dashes.begin(), p.dashes.end());
        cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    cairo_new_path(cr);
}

void draw_image(cairo_t* cr, ImagePrimitive const& p) {
    if (!p.image || p.image->width <= 0 || p.image->height <= 0)
        return;
    auto const& img = *p.image;
    Surface surface(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(img.pixels.data())), CAIRO_FORMAT_ARGB32, img.width,
        img.height, img.width * 4));
    double sx = p.bounds.size.width / img.width, sy = p.bounds.size.height / img.height;
    if (p.fit == ObjectFit::Contain) sx = sy = std::min(sx, sy);
    if (p.fit == ObjectFit::Cover) sx = sy = std::max(sx, sy);
    double ox = p.bounds.left() + (p.bounds.size.width - img.width * sx) / 2;
    double oy = p.bounds.top() + (p.bounds.size.height - img.height * sy) / 2;
    cairo_save(cr);
    rounded_rect(cr, p.bounds, p.radii);
    cairo_clip(cr);
    // Filtering reaches past the picture's edge: clip to where it lands too.
    cairo_rectangle(cr, ox, oy, img.width * sx, img.height * sy);
    cairo_clip(cr);
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, sx, sy);
    if (p.tint) {
        set_color(cr, *p.tint);
        cairo_mask_surface(cr, surface.get(), 0, 0);
    } else {
        cairo_set_source_surface(cr, surface.get(), 0, 0);
        p.greyed ? cairo_paint_with_alpha(cr, 0.5) : cairo_paint(cr);
    }
    cairo_restore(cr);
}

cairo_status_t append_bytes(void* closure, unsigned char const* data, unsigned int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}

namespace {

std::optional<Bounds> ink_of(Primitive const& item);

bool meets(Bounds a, Bounds b) { return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom(); }

// Returns how many glyph runs had lost their font. With `within` (logical pixels), items
// whose ink falls outside it are left out: they would draw nothing there.
int replay(cairo_t* cr, DisplayList const& list, float scale, Masks masks, std::optional<Bounds> within = std::nullopt) {
    int fontless = 0;
    cairo_scale(cr, scale, scale);
    cairo_set_tolerance(cr, 0.1);  // curves flattened to within a tenth of a pixel
    std::vector<float> opacities;
    for (auto const& item : list.items) {
        if (auto const* g = std::get_if<GlyphRunPrimitive>(&item); g && !g->font && !g->ink_boxes && !g->glyphs.empty())
            ++fontless;
        if (within)
            if (auto ink = ink_of(item); ink && !meets(*ink, *within))
                continue;
        std::visit(zorv_core::Overloaded{
                       [&](QuadPrimitive const& q) { draw_quad(cr, q); },
                       [&](ShadowPrimitive const& s) { draw_shadow(cr, s, scale, masks); },
                       [&](GlyphRunPrimitive const& g) { draw_glyphs(cr, g); },
                       [&](PathPrimitive const& p) { draw_path(cr, p); },
                       [&](ImagePrimitive const& i) { draw_image(cr, i); },
                       [&](PushClip const& c) {
                           cairo_save(cr);
                           rounded_rect(cr, c.bounds, c.radii);
                           cairo_clip(cr);
                       },
                       [&](PopClip const&) { cairo_restore(cr); },
                       [&](PushOpacity const& o) {
                           cairo_push_group(cr);
                           opacities.push_back(o.opacity);
                       },
                       [&](PopOpacity const&) {
                           cairo_pop_group_to_source(cr);
                           cairo_paint_with_alpha(cr, opacities.empty() ? 1 : opacities.back());
                           if (!opacities.empty())
                               opacities.pop_back();
                       },
                   },
                   item);
    }
    return fontless;
}

int device_pixels(float logical, float scale) { return std::max(1, static_cast<int>(std::ceil(logical * scale))); }

Bounds spanning(Bounds a, Bounds b) {
    float left = std::min(a.left(), b.left()), top = std::min(a.top(), b.top());
    float right = std::max(a.right(), b.right()), bottom = std::max(a.bottom(), b.bottom());
    return {{left, top}, {right - left, bottom - top}};
}

Bounds grown(Bounds b, float by) {
    return {{b.left() - by, b.top() - by}, {b.size.width + 2 * by, b.size.height + 2 * by}};
}

// Where an item can put ink, generously: glyphs overhang their advances (italics, marks,
// emoji) and strokes their paths, so both are padded. Empty for clip and opacity markers,
// which change how other items draw rather than drawing themselves.
std::optional<Bounds> ink_of(Primitive const& item) {
    return std::visit(
        zorv_core::Overloaded{
            [](QuadPrimitive const& q) -> std::optional<Bounds> { return q.bounds; },
            [](ShadowPrimitive const& s) -> std::optional<Bounds> { return shadow_shape(s).area; },
            [](ImagePrimitive const& i) -> std::optional<Bounds> { return i.bounds; },
            [](GlyphRunPrimitive const& g) -> std::optional<Bounds> {
                float left = g.origin.x, right = g.origin.x;
                for (auto const& glyph : g.glyphs) {
                    left = std::min(left, g.origin.x + glyph.x);
                    right = std::max(right, g.origin.x + glyph.x + glyph.advance);
                }
                float pad = std::max(2.f, g.font_size / 2);
                return Bounds{{left - pad, g.origin.y - g.ascent - pad},
                              {right - left + 2 * pad, g.ascent + g.descent + 2 * pad}};
            },
            [](PathPrimitive const& p) -> std::optional<Bounds> {
                if (p.verbs.empty())
                    return Bounds{};
                float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
                for (auto const& verb : p.verbs) {
                    int used = verb.kind == PathVerb::Kind::Cubic ? 3 : verb.kind == PathVerb::Kind::Close ? 0 : 1;
                    for (int i = 0; i < used; ++i) {
                        left = std::min(left, verb.points[i].x);
                        right = std::max(right, verb.points[i].x);
                        top = std::min(top, verb.points[i].y);
                        bottom = std::max(bottom, verb.points[i].y);
                    }
                }
                if (left > right)
                    return Bounds{};
                // Miters are cut at 4 widths; cubic curves stay inside their control points.
                return grown(Bounds{{left, top}, {right - left, bottom - top}}, 4 * p.stroke_width.value_or(0) + 1);
            },
            [](auto const&) -> std::optional<Bounds> { return std::nullopt; },
        },
        item);
}

}

namespace {

// Runs task(0) … task(count - 1) on up to `threads` threads, this one among them. A thread
// the system refuses leaves its share to the others. With `first`, this thread runs it
// while the others start on the tasks, then joins them.
void side_by_side(int count, int threads, std::function<void(int)> const& task, std::function<void()> const& first = {}) {
    std::atomic<int> next = 0;
    auto work = [&] {
        for (int i = next++; i < count; i = next++)
            task(i);
    };
    std::vector<std::thread> helpers;
    for (int t = first ? 0 : 1; t < std::min(threads, count); ++t) {
        try {
            helpers.emplace_back(work);
        } catch (std::system_error const&) {
            break;
        }
    }
    if (first)
        first();
    work();
    for (auto& helper : helpers)
        helper.join();
}

// How many bands a whole raster is drawn in. A short list is drawn in one pass sooner than
// threads start. A glyph no face has is drawn through Pango, whose fonts belong to the UI
// thread: such a list is drawn in one too.
int bands_for(DisplayList const& list, int height) {
    constexpr int fewest_rows = 128, most_bands = 4;
    constexpr std::size_t fewest_items = 100;
    if (list.items.size() < fewest_items)
        return 1;
    for (auto const& item : list.items)
        if (auto const* g = std::get_if<GlyphRunPrimitive>(&item); g && g->font && g->font->draw_unknown)
            for (auto const& glyph : g->glyphs)
                if (glyph.id & unknown_glyph_flag)
                    return 1;
    int const cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(std::min(cores, height / fewest_rows), 1, most_bands);
}

// The masks of every shadow of the list, each held once more by the frame: those the cache
// lacks are made side by side and kept there too, while this thread runs `meanwhile`.
class FrameMasks {
public:
    FrameMasks(DisplayList const& list, float scale, ShadowMaskCache* cache, int threads, std::function<void()> const& meanwhile) {
        std::vector<std::pair<std::string, ShadowPrimitive const*>> missing;
        for (auto const& item : list.items) {
            auto const* s = std::get_if<ShadowPrimitive>(&item);
            if (!s)
                continue;
            auto key = mask_key(shadow_shape(*s), *s, scale);
            if (m_masks.contains(key) || std::any_of(missing.begin(), missing.end(), [&](auto const& m) { return m.first == key; }))
                continue;
            if (auto* kept = cache ? cache->find(key) : nullptr)
                m_masks.emplace(std::move(key), cairo_surface_reference(kept));
            else
                missing.emplace_back(std::move(key), s);
        }
        std::vector<cairo_surface_t*> made(missing.size());
        side_by_side(
            static_cast<int>(missing.size()), threads,
            [&](int i) {
                auto const& s = *missing[i].second;
                made[i] = shadow_mask(shadow_shape(s), s.shadow.blur, s.shadow.inset, scale).release();
            },
            meanwhile);
        for (std::size_t i = 0; i < missing.size(); ++i) {
            if (cache)
                cache->keep(missing[i].first, cairo_surface_reference(made[i]));
            m_masks.emplace(std::move(missing[i].first), made[i]);
        }
    }
    ~FrameMasks() {
        for (auto& [key, mask] : m_masks)
            cairo_surface_destroy(mask);
    }
    FrameMasks(FrameMasks const&) = delete;
    FrameMasks& operator=(FrameMasks const&) = delete;

    std::unordered_map<std::string, cairo_surface_t*> const& masks() const { return m_masks; }

private:
    std::unordered_map<std::string, cairo_surface_t*> m_masks;
};

}

// A whole raster is drawn in bands of rows side by side, each through a surface of its own
// over its rows of the pixels, shifted by whole device pixels. That gives the bytes of one
// pass, except in a picture scaled by a fraction: pixman steps through such a picture from
// the first pixel it draws, so where a band starts may round a channel a level apart (two
// under a group).
// The bands share the frame's shadow masks, made before them, and only read them.
Raster rasterize(DisplayList const& list, Size viewport, float scale, ShadowMaskCache* shadows, int bands) {
    Raster out;
    out.width = device_pixels(viewport.width, scale);
    out.height = device_pixels(viewport.height, scale);
    // Drawn straight into the raster's own pixels, which start opaque white (premultiplied
    // ARGB), rather than into an image of cairo's that is then copied out. Their first
    // writing costs the most of a short list's raster (the system gives the fresh memory
    // page by page): with bands, it is done while the shadows' masks are made.
    auto start_white = [&] { out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0xffffffffu); };
    if (bands <= 0)
        bands = bands_for(list, out.height);
    bands = std::clamp(bands, 1, out.height);
    // Rows y0 to y1 of the pixels, through a surface of their own; how many runs had lost
    // their font.
    auto draw_rows = [&](int y0, int y1, Masks masks, std::optional<Bounds> within) {
        int const stride = out.width * 4;
        auto* first = reinterpret_cast<unsigned char*>(out.pixels.data()) + static_cast<std::size_t>(y0) * stride;
        Surface surface(cairo_image_surface_create_for_data(first, CAIRO_FORMAT_ARGB32, out.width, y1 - y0, stride));
        cairo_surface_set_device_offset(surface.get(), 0, -y0);
        int fontless = 0;
        {
            Context context(cairo_create(surface.get()));
            fontless = replay(context.get(), list, scale, masks, within);
        }
        cairo_surface_finish(surface.get());
        return fontless;
    };
    if (bands == 1) {
        start_white();
        out.fontless_runs = draw_rows(0, out.height, Masks{shadows, nullptr}, std::nullopt);
        return out;
    }
    FrameMasks masks(list, scale, shadows, bands, start_white);
    std::vector<int> fontless(static_cast<std::size_t>(bands));
    side_by_side(bands, bands, [&](int band) {
        int const y0 = out.height * band / bands, y1 = out.height * (band + 1) / bands;
        // Logical rows a pixel wider than the band: what reaches into it is drawn.
        Bounds within{{-1e30f, y0 / scale - 1}, {2e30f, (y1 - y0) / scale + 2}};
        fontless[band] = draw_rows(y0, y1, Masks{nullptr, &masks.masks()}, within);
    });
    out.fontless_runs = fontless.front();
    return out;
}

std::optional<Bounds> damage_between(DisplayList const& before, DisplayList const& after, Size viewport) {
    Bounds whole{{0, 0}, viewport};
    auto const& a = before.items;
    auto const& b = after.items;
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    if (prefix == a.size() && prefix == b.size())
        return std::nullopt;
    std::size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    std::optional<Bounds> damage;
    for (auto const* items : {&a, &b})
        for (std::size_t i = prefix; i < items->size() - suffix; ++i) {
            auto ink = ink_of((*items)[i]);
            // A clip or a group that changed alters everything drawn inside it.
            if (!ink)
                return whole;
            if (ink->size.width > 0 && ink->size.height > 0)
                damage = damage ? spanning(*damage, *ink) : *ink;
        }
    if (!damage)
        return std::nullopt;
    float left = std::max(0.f, damage->left()), top = std::max(0.f, damage->top());
    float right = std::min(viewport.width, damage->right()), bottom = std::min(viewport.height, damage->bottom());
    if (right <= left || bottom <= top)
        return std::nullopt;
    return Bounds{{left, top}, {right - left, bottom - top}};
}

void repaint(Raster& raster, DisplayList const& list, Bounds region, float scale, ShadowMaskCache* shadows) {
    if (raster.width <= 0 || raster.height <= 0)
        return;
    Surface surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(raster.pixels.data()),
                                                        CAIRO_FORMAT_ARGB32, raster.width, raster.height, raster.width * 4));
    Context context(cairo_create(surface.get()));
    auto* cr = context.get();
    // Whole device pixels, so every pixel inside is drawn exactly as a full replay draws it
    // and none outside is touched.
    int x0 = std::clamp(static_cast<int>(std::floor(region.left() * scale)) - 1, 0, raster.width);
    int y0 = std::clamp(static_cast<int>(std::floor(region.top() * scale)) - 1, 0, raster.height);
    int x1 = std::clamp(static_cast<int>(std::ceil(region.right() * scale)) + 1, 0, raster.width);
    int y1 = std::clamp(static_cast<int>(std::ceil(region.bottom() * scale)) + 1, 0, raster.height);
    if (x1 <= x0 || y1 <= y0)
        return;
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    raster.fontless_runs = replay(cr, list, scale, Masks{shadows, nullptr});
    cairo_surface_flush(surface.get());
}

bool Painter::paint(std::shared_ptr<DisplayList const> list, Size viewport, float scale) {
    int w = device_pixels(viewport.width, scale), h = device_pixels(viewport.height, scale);
    bool fits = m_raster && m_raster->width == w && m_raster->height == h && m_scale == scale && m_viewport == viewport;
    if (!fits) {
        m_raster = std::make_shared<Raster>(rasterize(*list, viewport, scale, &m_shadows));
        m_last_damage = Bounds{{0, 0}, viewport};
    } else {
        m_last_damage = damage_between(*m_drawn, *list, viewport);
        if (!m_last_damage)
            return false;
        repaint(*m_raster, *list, *m_last_damage, scale, &m_shadows);
    }
    m_drawn = std::move(list);
    m_scale = scale;
    m_viewport = viewport;
    return true;
}

zorv_core::Result<std::vector<unsigned char>> encode_png(Raster const& raster) {
    if (raster.fontless_runs > 0)
        return zorv_core::make_unexpected(zorv_core::Error::failed(
            std::to_string(raster.fontless_runs) + " glyph runs lost their font and would be drawn as boxes"));
    std::vector<std::uint32_t> pixels = raster.pixels;
    Surface surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32,
                                                        raster.width, raster.height, raster.width * 4));
    std::vector<unsigned char> out;
    if (cairo_surface_write_to_png_stream(surface.get(), append_bytes, &out) != CAIRO_STATUS_SUCCESS)
        return zorv_core::make_unexpected(zorv_core::Error::failed("the PNG was not written"));
    return out;
}

zorv_core::Result<Raster> decode_png(std::vector<unsigned char> const& bytes) {
    auto image = ZORV_TRY(decode_image(bytes).map_error([](zorv_core::Error) { return zorv_core::Error::failed("not a PNG image"); }));
    return Raster{image->width, image->height, image->pixels};
}

ShadowMaskCache::ShadowMaskCache(std::size_t capacity) : m_capacity(capacity) {}

ShadowMaskCache::~ShadowMaskCache() {
    for (auto& [key, entry] : m_masks)
        cairo_surface_destroy(entry.mask);
}

cairo_surface_t* ShadowMaskCache::find_or_make(std::string const& key, std::function<cairo_surface_t*()> const& make) {
    if (auto* found = find(key))
        return found;
    auto* mask = make();
    keep(key, mask);
    return mask;
}

cairo_surface_t* ShadowMaskCache::find(std::string const& key) {
    ++m_clock;
    auto found = m_masks.find(key);
    if (found == m_masks.end())
        return nullptr;
    found->second.used = m_clock;
    ++m_hits;
    return found->second.mask;
}

void ShadowMaskCache::keep(std::string const& key, cairo_surface_t* mask) {
    if (m_masks.size() >= m_capacity) {
        // The least recently used mask goes; shadows of one window are few.
        auto oldest = std::min_element(m_masks.begin(), m_masks.end(), [](auto const& a, auto const& b) { return a.second.used < b.second.used; });
        cairo_surface_destroy(oldest->second.mask);
        m_masks.erase(oldest);
    }
    m_masks.emplace(key, Entry{mask, ++m_clock});
}

}
