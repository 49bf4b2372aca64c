/*
 * Builds a frame's marks in two stages: path geometry cached in window pixels, then colours and
 * marks made anew for the frame. draw first moves or refreshes the cache, then walks the shapes in
 * list order and appends their marks. Strokes, lines, ellipses and paths get their parts from
 * geometry, while rects, texts and images become marks directly in draw. Parts are matched to
 * shapes by index, so the two lists must keep the same length and order. The eraser trail, the
 * cursors and the placing of pictures do not use the cache.
 */
#include "ui/graphics/canvas_paint.h"

#include "core/theme/choice.h"

#include "gui/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorv_ui::graphics::paint {

using geometry::CanvasPoint;
using shapes::CanvasColor;
namespace pd = path_data;

namespace {

constexpr std::size_t run_length = 192;

gui::Point at(Mapping const& m, CanvasPoint p) { return m.to_window(p); }


// The path of the segments in window pixels; arcs become cubic pieces of at most a
// quarter turn on their ellipse.
gui::PathBuilder traced(std::span<pd::Segment const> segments, Mapping const& m) {
    gui::PathBuilder path;
    // Both stay in canvas units: quadratics and arcs are worked out from the pen's position, and a
    // close puts the pen back where the subpath began.
    CanvasPoint current{}, start{};
    for (auto const& segment : segments) {
        if (auto const* mv = std::get_if<pd::Move>(&segment)) {
            path.move_to(at(m, mv->to));
            current = start = mv->to;
        } else if (auto const* l = std::get_if<pd::Line>(&segment)) {
            path.line_to(at(m, l->to));
            current = l->to;
        } else if (auto const* q = std::get_if<pd::Quadratic>(&segment)) {
            // The same curve as a cubic: each control point lies two thirds of the way from an end
            // to the quadratic's control. From (0,0) by (3,3) to (6,0) this gives (2,2) and (4,2).
            CanvasPoint const c1{current.x + 2.0f / 3 * (q->control.x - current.x), current.y + 2.0f / 3 * (q->control.y - current.y)};
            CanvasPoint const c2{q->to.x + 2.0f / 3 * (q->control.x - q->to.x), q->to.y + 2.0f / 3 * (q->control.y - q->to.y)};
            path.cubic_to(at(m, c1), at(m, c2), at(m, q->to));
            current = q->to;
        } else if (auto const* c = std::get_if<pd::Cubic>(&segment)) {
            path.cubic_to(at(m, c->c1), at(m, c->c2), at(m, c->to));
            current = c->to;
        } else if (auto const* a = std::get_if<pd::Arc>(&segment)) {
            // An arc that ends where it starts draws nothing, so a full ellipse has to come as two
            // arcs.
            if (a->to == current)
                continue;
            auto g = pd::arc_geometry(*a, current);
            // Without a usable ellipse the arc becomes a straight line to its end.
            if (!g) {
                path.line_to(at(m, a->to));
            } else {
                float const cp = std::cos(g->phi), sp = std::sin(g->phi);
                // The point at angle t: taken on the unrotated ellipse, turned by phi, then moved
                // to the centre.
                auto const point = [&](float t) {
                    float const x = g->rx * std::cos(t), y = g->ry * std::sin(t);
                    return CanvasPoint{g->centre.x + x * cp - y * sp, g->centre.y + x * sp + y * cp};
                };
                // The derivative of point by t. It is a direction, so the centre is not added.
                auto const tangent = [&](float t) {
                    float const x = -g->rx * std::sin(t), y = g->ry * std::cos(t);
                    return CanvasPoint{x * cp - y * sp, x * sp + y * cp};
                };
                // The small subtraction keeps rounding from adding a piece: a half turn that comes
                // out just above 2 quarter turns still gives 2, not 3. A tiny arc still gets one
                // piece.
                int const n = std::max(1, static_cast<int>(std::ceil(std::abs(g->delta) / (std::numbers::pi_v<float> / 2) - 1e-4f)));
                // k scales the tangents into control arms that make a cubic follow the arc; for a
                // quarter turn it is about 0.552. It takes the sign of step, so arcs in either
                // direction work.
                float const step = g->delta / static_cast<float>(n), k = 4.0f / 3 * std::tan(step / 4);
                for (int i = 0; i < n; ++i) {
                    float const t0 = g->theta1 + step * static_cast<float>(i), t1 = t0 + step;
                    auto const p0 = point(t0), d0 = tangent(t0), d1 = tangent(t1);
                    // The last piece ends on the given end point, not the computed one, so
                    // rounding leaves no gap before the next segment.
                    auto p1 = i + 1 == n ? a->to : point(t1);
                    path.cubic_to(at(m, {p0.x + k * d0.x, p0.y + k * d0.y}), at(m, {p1.x - k * d1.x, p1.y - k * d1.y}), at(m, p1));
                }
            }
            current = a->to;
        } else {
            path.close();
            current = start;
        }
    }
    return path;
}

// Fill and stroke share one traced path, and the fill is pushed first so that the stroke lies over
// it. The empty colour passed to the path is a placeholder: the part carries the named colour,
// which draw resolves later.
std::vector<Part> outlined(std::span<pd::Segment const> segments, shapes::Outline const& o, Mapping const& m) {
    std::vector<Part> out;
    auto const path = traced(segments, m);
    if (path.is_empty())
        return out;
    if (o.fill)
        out.push_back({path.fill({}, true), *o.fill});
    if (o.stroke && o.stroke_width > 0) {
        gui::StrokeStyle style;
        // Keeps thin outlines visible when zoomed out: width 2 at scale 0.1 would be 0.2 px and is
        // drawn at 0.5 px.
        style.width = std::max(o.stroke_width * m.scale, 0.5f);
        out.push_back({path.stroke({}, style), *o.stroke});
    }
    return out;
}

// A filled circle made of two half-turn arcs.
gui::PathPrimitive dot(gui::Point c, float radius) {
    gui::PathBuilder path;
    path.arc(c, radius, 0, std::numbers::pi_v<float>);
    path.arc(c, radius, std::numbers::pi_v<float>, 2 * std::numbers::pi_v<float>);
    path.close();
    return path.fill({});
}

// Moves cached points in place by a pan's distance. It is right only while the scale is unchanged,
// since widths and distances in the parts depend on it.
void shift(Built& built, gui::Point by) {
    for (auto& parts : built.parts)
        for (auto& part : parts)
            for (auto& verb : part.path.verbs)
                for (auto& p : verb.points)
                    p = {p.x + by.x, p.y + by.y};
}

// A path with a stroke width takes the colour as its stroke, others as their fill. The path comes
// by value, so colouring a cached part leaves the cache as it was.
gui::PathPrimitive coloured(gui::PathPrimitive path, gui::Hsla c) {
    if (path.stroke_width)
        path.stroke = c;
    else
        path.fill = c;
    return path;
}

}

std::vector<gui::PathPrimitive> stroke(std::span<CanvasPoint const> points, Mapping const& m, float width) {
    std::vector<gui::PathPrimitive> out;
    float const w = std::max(width * m.scale, 0.5f);
    if (points.empty())
        return out;
    // One point, or the same point repeated, has no length to stroke and becomes a dot as wide as
    // the line would be.
    bool const all_equal = std::all_of(points.begin(), points.end(), [&](CanvasPoint p) { return p == points[0]; });
    if (all_equal) {
        out.push_back(dot(at(m, points[0]), std::max(w / 2, 0.25f)));
        return out;
    }
    auto const pieces = geometry::smooth_through(points);
    gui::StrokeStyle style;
    style.width = w;
    style.cap = gui::LineCap::Round;
    style.join = gui::LineJoin::Round;
    // Long ink is split into runs: 400 pieces give paths of 192, 192 and 16. Each run starts at
    // the start of its first piece, and round caps cover the joints.
    for (std::size_t from = 0; from < pieces.size(); from += run_length) {
        gui::PathBuilder path;
        path.move_to(at(m, pieces[from].start));
        for (std::size_t i = from; i < std::min(from + run_length, pieces.size()); ++i)
            path.cubic_to(at(m, pieces[i].c1), at(m, pieces[i].c2), at(m, pieces[i].end));
        out.push_back(path.stroke({}, style));
    }
    return out;
}

// Rects, texts and images give an empty list here, since draw makes their marks itself; refresh
// still stores that list, which keeps the indices aligned.
std::vector<Part> geometry(shapes::Shape const& shape, Mapping const& m) {
    std::vector<Part> out;
    if (auto const* s = std::get_if<shapes::Stroke>(&shape.form)) {
        for (auto& p : stroke(s->points, m, s->width))
            out.push_back({std::move(p), s->color});
    } else if (auto const* l = std::get_if<shapes::Line>(&shape.form)) {
        gui::PathBuilder path;
        for (auto const& p : l->points)
            path.line_to(at(m, p));
        gui::StrokeStyle style;
        style.width = std::max(l->stroke_width * m.scale, 0.5f);
        style.join = gui::LineJoin::Round;
        // The dash pattern is scaled like the width, so it zooms with the line.
        if (l->dash)
            style.dashes = {l->dash->on * m.scale, std::max(l->dash->off, 0.0f) * m.scale};
        if (!path.is_empty())
            out.push_back({path.stroke({}, style), l->stroke});
    } else if (auto const* e = std::get_if<shapes::Ellipse>(&shape.form)) {
        // Two half turns, from the rightmost point to the leftmost and back, because traced skips
        // an arc that ends at its start.
        pd::Segment const ring[] = {pd::Move{{e->cx + e->rx, e->cy}}, pd::Arc{e->rx, e->ry, 0, false, true, {e->cx - e->rx, e->cy}},
                                    pd::Arc{e->rx, e->ry, 0, false, true, {e->cx + e->rx, e->cy}}, pd::Close{}};
        out = outlined(ring, e->outline, m);
    } else if (auto const* p = std::get_if<shapes::Path>(&shape.form)) {
        out = outlined(p->segments, p->outline, m);
    }
    return out;
}

// Rebuilds the parts list against the previous shapes. Pass reuse as true only when the cached
// parts already fit this mapping, since kept parts are moved over untouched.
void refresh(Built& built, shapes::Shapes const& shapes, Mapping const& mapping, bool reuse) {
    std::vector<std::vector<Part>> parts;
    auto const& list = shapes ? *shapes : std::vector<shapes::Shape>{};
    parts.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Shapes are compared at the same index, so inserting one at the front rebuilds those
        // after it unless they happen to equal their predecessors.
        bool const same = reuse && built.shapes && i < built.shapes->size() && i < built.parts.size() && (*built.shapes)[i] == list[i];
        if (same) {
            parts.push_back(std::move(built.parts[i]));
        } else {
            parts.push_back(geometry(list[i], mapping));
            ++built.builds;
        }
    }
    // The old parts and shapes are replaced only after the loop, which still reads both.
    built.parts = std::move(parts);
    built.shapes = shapes;
    built.built_for = mapping;
    built.valid = true;
}

void draw(Context const& cx, Built& built, Painting& painting) {
    auto const& m = cx.mapping;
    // A pan: with the scale unchanged, an offset going from 10 to 25 moves the cached points by
    // 15. Recording the new mapping then lets the check below pass without a rebuild.
    if (built.valid && built.built_for.scale == m.scale) {
        shift(built, {m.offset.x - built.built_for.offset.x, m.offset.y - built.built_for.offset.y});
        built.built_for = m;
    }
    // The shapes are compared by pointer, which is cheap; a new list leads to the comparison shape
    // by shape in refresh. After a zoom the mappings differ, so nothing is reused.
    if (!(built.shapes == cx.shapes && built.valid && built.built_for == m))
        refresh(built, cx.shapes, m, built.valid && built.built_for == m);
    if (!cx.shapes)
        return;
    // The theme must be set whenever there are shapes.
    auto const& theme = *cx.theme;
    // The shape's opacity multiplies the colour's own alpha: 0.5 with opacity 0.5 gives 0.25.
    auto const resolve = [&](CanvasColor const& c, float opacity) {
        auto colour = CanvasColor::resolve(c, theme, cx.app_colour);
        return colour.with_alpha(colour.a * opacity);
    };
    shapes::IdSet const dimmed(cx.dimmed.begin(), cx.dimmed.end());
    for (std::size_t i = 0; i < cx.shapes->size(); ++i) {
        auto const& shape = (*cx.shapes)[i];
        float opacity = shape.opacity;
        if (shape.id && dimmed.contains(*shape.id))
            opacity *= 0.25f;
        if (auto const* r = std::get_if<shapes::Rect>(&shape.form)) {
            gui::QuadPrimitive q;
            q.bounds = {at(m, {r->x, r->y}), {r->width * m.scale, r->height * m.scale}};
            float radius = r->radius * m.scale;
            if (r->outline.stroke && r->outline.stroke_width > 0) {
                float const b = r->outline.stroke_width * m.scale;
                // The border is centred on the rect's edge: with b = 4, a width of 100 becomes
                // 104, the origin moves back by 2 and the radius grows by 2.
                q.bounds = {{q.bounds.origin.x - b / 2, q.bounds.origin.y - b / 2}, {q.bounds.size.width + b, q.bounds.size.height + b}};
                radius += b / 2;
                q.border = gui::Edges<float>::all(b);
                q.border_color = resolve(*r->outline.stroke, opacity);
            }
            q.radii = gui::Corners<float>::all(radius);
            q.fill = gui::Fill{r->outline.fill ? resolve(*r->outline.fill, opacity) : gui::transparent(), {}};
            painting.push_back(q);
        } else if (auto const* t = std::get_if<shapes::Text>(&shape.form)) {
            float const s = t->size * m.scale;
            // Text under one pixel high is left out, such as size 16 at scale 0.05.
            if (s < 1 || t->text.empty())
                continue;
            auto const origin = at(m, {t->x, t->y});
            painting.push_back(TextMark{t->text, origin.x, origin.y, s,
                                        t->wrap_width ? std::optional<float>(*t->wrap_width * m.scale) : std::nullopt, t->align,
                                        t->weight, t->mono, resolve(t->color, opacity)});
        } else if (auto const* img = std::get_if<shapes::Image>(&shape.form)) {
            painting.push_back(ImageMark{img->src, {at(m, {img->x, img->y}), {img->width * m.scale, img->height * m.scale}}, img->fit,
                                         img->radius * m.scale});
        } else if (i < built.parts.size()) {
            for (auto const& part : built.parts[i])
                painting.push_back(coloured(part.path, resolve(part.color, opacity)));
        }
    }
}

void eraser_trail(std::span<CanvasPoint const> points, Mapping const& m, theme::Theme const& theme, Painting& painting, float width) {
    if (points.empty())
        return;
    // Walks back from the newest point in window pixels, so the trail looks equally long at any
    // zoom. Whole segments are taken: points 50 px apart stop at 200 px, with five points drawn.
    std::size_t from = points.size() - 1;
    float walked = 0;
    while (from > 0 && walked < 160) {
        auto const a = at(m, points[from]), b = at(m, points[from - 1]);
        walked += std::hypot(a.x - b.x, a.y - b.y);
        --from;
    }
    // stroke multiplies by the scale again, so the width is divided by it below. Width 10 at scale
    // 0.5 would be 5 px, is raised to 6, and is passed on as 12.
    float const drawn = std::max(width * m.scale, 6.0f);
    // Stroked in canvas units that give the drawn width at this scale.
    float const scale = m.scale > 0 ? m.scale : 1;
    auto const colour = theme.ink.with_alpha(theme.ink.a * 0.16f);
    for (auto& p : stroke(points.subspan(from), m, drawn / scale))
        painting.push_back(coloured(std::move(p), colour));
}

void cursor(cursors::Cursor const& c, CanvasPoint shown, Mapping const& m, theme::Theme const& theme, Painting& painting) {
    auto const tile = zorv_core::theme::app_color(c.color);
    auto const fill = theme::hsla(tile.fill.rgba), ink = theme::hsla(tile.ink.rgba);
    auto const tip = at(m, shown);
    // Offsets from the tip in window pixels, not scaled by the mapping, so the pointer keeps its
    // size at any zoom.
    static constexpr gui::Point arrow[] = {{0, 0}, {0, 17}, {4.5f, 13}, {7.5f, 20}, {10, 19}, {7, 12}, {12.5f, 12}};
    gui::PathBuilder path;
    for (auto const& p : arrow)
        path.line_to({tip.x + p.x, tip.y + p.y});
    path.close();
    gui::StrokeStyle rim;
    rim.width = 3;
    // The rim goes first: the fill then covers its inner half and leaves about 1.5 px showing
    // around the arrow.
    painting.push_back(path.stroke(theme.panel, rim));
    painting.push_back(path.fill(fill));
    if (!c.name.empty())
        painting.push_back(LabelMark{tip, c.name, fill, ink});
}

ImagePlace place_image(ImageMark const& mark, float width, float height) {
    // A side of at least 1 keeps the divisions below from dividing by zero.
    float const w = std::max(width, 1.0f), h = std::max(height, 1.0f);
    auto const& t = mark.target;
    float const across = t.size.width / w, down = t.size.height / h;
    // A 200 × 100 picture on a 100 × 100 target has ratios 0.5 and 1. Cover takes 1 and draws 200
    // × 100, overhanging by 50 on the left and right; contain takes 0.5 and draws 100 × 50 with 25
    // free above and below.
    float const k = mark.fit == shapes::Fit::Cover ? std::max(across, down) : std::min(across, down);
    gui::Size const size{w * k, h * k};
    gui::Bounds const drawn{{t.origin.x + (t.size.width - size.width) / 2, t.origin.y + (t.size.height - size.height) / 2}, size};
    return {drawn, mark.fit == shapes::Fit::Cover ? t : drawn};
}

}
