/*
 * Turns a stored choice, one pending request and the clock into the mapping that a frame is drawn
 * with. ask() only leaves a request behind; view() takes it once per frame, jumps or starts a
 * glide, and stores the result in shown. zoom_about() and pan() work on shown directly, so they do
 * nothing before a first view(), and report() reads it too. A choice is a plane centre plus a zoom
 * relative to the start view, which lets it outlive a change of bounds, while an empty choice
 * means that the start view is followed. The rectangles report() puts in the history are what
 * ask() later compares against to tell an echo from a new request.
 */
#include "ui/graphics/navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorv_ui::graphics::navigate {

namespace json = zorv_core::json;
using geometry::CanvasPoint;

namespace {

float const tiny = std::numeric_limits<float>::epsilon();  // 2^-23

float clamp_zoom(float z) { return std::clamp(z, min_zoom, max_zoom); }

// The centre of a rectangle, worked out wide so that one reaching near the end of the
// float range still has a finite centre.
CanvasPoint centre_of(PlaneRect const& r) {
    double const most = std::numeric_limits<float>::max();
    auto mid = [&](float origin, float size) {
        return static_cast<float>(std::clamp(double{origin} + double{size} * 0.5, -most, most));
    };
    return {mid(r.x, r.width), mid(r.y, r.height)};
}

double r2(double v) { return std::round(v * 100) / 100; }

// Written as "> 0 or else 0" so that a NaN side also becomes 0.
gui::Size non_negative(gui::Size s) {
    return {s.width > 0 ? s.width : 0, s.height > 0 ? s.height : 0};
}

// The start view for the bounds: base scale, offset, view origin and size.
Mapping start_view(gui::Bounds b, std::optional<geometry::ViewBox> const& box) {
    // With a view box the scale is the smaller of the two side ratios, so the whole box is visible
    // and centred along the other side. A 100 by 50 box at (0, 0) in 400 by 400 bounds gives
    // min(4, 8) = 4 and an offset of (0, 100) from the bounds' origin. Without a box the plane is
    // drawn at scale 1 from the bounds' corner.
    auto const s = non_negative(b.size);
    Mapping m;
    m.bounds = b;
    if (box) {
        float const k = std::max(0.0f, std::min(s.width / box->width, s.height / box->height));
        m.base_scale = m.scale = k;
        m.offset = {b.origin.x + (s.width - box->width * k) * 0.5f - box->x * k,
                    b.origin.y + (s.height - box->height * k) * 0.5f - box->y * k};
        m.view_origin = {box->x, box->y};
        m.view_size = {box->width, box->height};
    } else {
        m.base_scale = m.scale = 1;
        m.offset = b.origin;
        m.view_size = s;
    }
    return m;
}

// Picks the offset that puts the chosen centre in the middle of the bounds; all else is kept from
// the start view. With bounds 800 wide at 0, base scale 2, zoom 1.5 and centre x 100, the scale is
// 3 and the offset 400 - 300 = 100, so plane x 100 lands at 400.
Mapping mapping_of(Mapping start, Chosen const& c) {
    start.scale = c.zoom * start.base_scale;
    start.offset = {start.bounds.origin.x + start.bounds.size.width * 0.5f - c.centre.x * start.scale,
                    start.bounds.origin.y + start.bounds.size.height * 0.5f - c.centre.y * start.scale};
    return start;
}

// The inverse of mapping_of(). A scale of 0 has no inverse, so the centre falls back to the view
// origin, and a base scale of 0 gives zoom 1.
Chosen chosen_of(Mapping const& m) {
    Chosen c;
    if (m.scale > 0)
        c.centre = {(m.bounds.origin.x + m.bounds.size.width * 0.5f - m.offset.x) / m.scale,
                    (m.bounds.origin.y + m.bounds.size.height * 0.5f - m.offset.y) / m.scale};
    else
        c.centre = {m.view_origin.x, m.view_origin.y};
    c.zoom = m.base_scale > 0 ? m.scale / m.base_scale : 1;
    return c;
}

// Advances a glide; the mapping of where it is now.
Mapping advance(Navigation& n, Mapping const& start, gui::Instant now) {
    // Needs n.glide to be set. This reference points into it, so nothing may read g after the
    // reset below.
    auto& g = *n.glide;
    double const elapsed = std::max(0.0, (now - g.start).in_seconds());
    double const p = std::min(elapsed / glide_seconds, 1.0);
    // Fast at first, then slowing: halfway through the time, p = 0.5 gives e = 1 - 0.125 = 0.875
    // of the way.
    double const e = 1 - std::pow(1 - p, 3);
    // A glide to the start view works out its target anew each frame, so it still ends in the
    // right place when the bounds change on the way.
    Chosen target = g.to_start ? chosen_of(start) : g.target;
    if (g.to_start)
        target.zoom = 1;
    if (e >= 1) {
        // Ending at the start view leaves the choice empty, so later frames go on following the
        // bounds.
        n.chosen = g.to_start ? std::nullopt : std::optional<Chosen>(target);
        n.glide.reset();
        return n.chosen ? mapping_of(start, *n.chosen) : start;
    }
    float const ef = static_cast<float>(e);
    // Zoom moves evenly in its logarithm, so equal steps multiply by equal factors: from 1 to 4, e
    // = 0.5 gives 2. The floor keeps the logarithm finite at zoom 0.
    double const z0 = std::max(g.from.zoom, tiny), z1 = std::max(target.zoom, tiny);
    // Stored on every frame, so that whatever interrupts the glide carries on from where it stood.
    n.chosen = Chosen{{g.from.centre.x + (target.centre.x - g.from.centre.x) * ef, g.from.centre.y + (target.centre.y - g.from.centre.y) * ef},
                      static_cast<float>(std::exp(std::log(z0) + e * (std::log(z1) - std::log(z0))))};
    return mapping_of(start, *n.chosen);
}

}

// A NaN scale goes through the division on purpose and gives a NaN point instead of passing for
// the view origin.
CanvasPoint Mapping::to_plane(gui::Point q) const {
    if (scale > 0 || std::isnan(scale))
        return {(q.x - offset.x) / scale, (q.y - offset.y) / scale};
    return {view_origin.x, view_origin.y};
}

void ask(Navigation& n, json::Value const* view, bool still) {
    n.still = still;
    if (!view) {
        // Forgetting the last value makes the same view count as a change when it is given again
        // later.
        n.asked.reset();
        return;
    }
    // An unchanged prop must not pull the person back after they have panned or zoomed away.
    if (n.asked && *n.asked == *view)
        return;
    // Remembered before it is checked, so an unusable value is also looked at just once.
    n.asked = *view;
    if (view->string()) {
        if (*view->string() == "fit")
            n.pending = FitRequest{};
        return;
    }
    auto const* o = view->object();
    if (!o)
        return;
    std::optional<float> v[4];
    char const* keys[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i)
        if (auto const* f = o->find(keys[i]))
            v[i] = geometry::finite(*f);
    // All four numbers are needed and both sides must be above 0, since view() divides by them.
    if (!v[0] || !v[1] || !v[2] || !v[3] || !(*v[2] > 0) || !(*v[3] > 0))
        return;
    double const rounded[4] = {r2(*v[0]), r2(*v[1]), r2(*v[2]), r2(*v[3])};
    for (std::size_t i = 0; i < n.history.size(); ++i) {
        auto const& h = n.history[i];
        bool const echo = std::abs(h[0] - rounded[0]) < 0.01 && std::abs(h[1] - rounded[1]) < 0.01 &&
                          std::abs(h[2] - rounded[2]) < 0.01 && std::abs(h[3] - rounded[3]) < 0.01;
        if (echo) {
            // Drops the matched report and the older ones but keeps the newer, whose echoes may
            // still come. After reports A, B and C, an echo of B leaves C; a later A is then a
            // real request.
            n.history.erase(n.history.begin(), n.history.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return;
        }
    }
    n.pending = PlaneRect{*v[0], *v[1], *v[2], *v[3]};
}

Shown view(Navigation& n, gui::Bounds bounds, std::optional<geometry::ViewBox> view_box, FitSource const& fit,
           gui::Instant now, bool reduce_motion) {
    auto const start = start_view(bounds, view_box);
    // Taken out of the state here, so a request acts on one frame only.
    auto pending = std::exchange(n.pending, std::nullopt);
    // Bounds of no size under a view box give no scale to step from: the steps do nothing.
    if (auto const* step = pending ? std::get_if<ZoomStep>(&*pending) : nullptr;
        step && *step != ZoomStep::ActualSize && !(start.base_scale > 0))
        pending.reset();
    Shown out;
    if (!pending) {
        if (n.glide)
            out.mapping = advance(n, start, now);
        else
            out.mapping = n.chosen ? mapping_of(start, *n.chosen) : start;
        out.gliding = n.glide.has_value();
        n.shown = out.mapping;
        return out;
    }
    Mapping current = n.chosen ? mapping_of(start, *n.chosen) : start;
    // With unchanged bounds the start point is what was last drawn. After a resize that mapping is
    // out of date, and the choice applied to the new bounds stands in for it.
    if (n.shown && n.shown->bounds == bounds) {
        current.offset = n.shown->offset;
        current.scale = n.shown->scale;
        current.base_scale = n.shown->base_scale;
        current.view_origin = n.shown->view_origin;
    }
    Chosen const from = chosen_of(current);
    float const b = start.base_scale;
    std::optional<Chosen> target;  // none: the start view
    if (auto const* r = std::get_if<PlaneRect>(&*pending)) {
        // The smaller ratio shows the whole rectangle; dividing by the base scale makes it a zoom.
        // A 200 by 100 rectangle in 800 by 600 bounds gives min(4, 6) = 4, which is zoom 2 over a
        // base scale of 2.
        float const ratio = std::min(bounds.size.width / r->width, bounds.size.height / r->height);
        float const z = std::isfinite(ratio) && b > 0 ? ratio / b : 1;
        target = Chosen{centre_of(*r), clamp_zoom(z)};
    } else if (std::holds_alternative<FitRequest>(*pending)) {
        if (auto r = fit ? fit() : std::nullopt) {
            // Leaves 24 px free on each side; the floor of 1 keeps the room positive in tiny
            // bounds. With no source or no rectangle the target stays empty and the start view is
            // used.
            float const room_w = std::max(bounds.size.width - 48, 1.0f), room_h = std::max(bounds.size.height - 48, 1.0f);
            float k = std::min(room_w / r->width, room_h / r->height);
            if (!std::isfinite(k))
                k = 1;
            target = Chosen{centre_of(*r), clamp_zoom(b > 0 ? k / b : 1)};
        }
    } else {
        auto const step = std::get<ZoomStep>(*pending);
        // 1.25 and 0.8 are reciprocals, so In and then Out returns to the same zoom unless a limit
        // cut one of them. ActualSize leaves the target empty.
        if (step != ZoomStep::ActualSize)
            target = Chosen{from.centre, clamp_zoom(from.zoom * (step == ZoomStep::In ? 1.25f : 0.8f))};
    }
    // The very first view has nothing to glide from, so it jumps as reduced motion does.
    if (reduce_motion || !n.shown) {
        n.chosen = target;
        n.glide.reset();
        out.mapping = n.chosen ? mapping_of(start, *n.chosen) : start;
    } else {
        n.glide = Glide{!target, target.value_or(Chosen{}), from, now};
        // No time has passed yet, so this frame still shows the old view and reports gliding,
        // which asks for the next one.
        out.mapping = advance(n, start, now);
    }
    out.gliding = n.glide.has_value();
    n.shown = out.mapping;
    return out;
}

std::optional<json::Value> report(Navigation& n) {
    if (!n.shown)
        return std::nullopt;
    auto const& m = *n.shown;
    auto const o = m.bounds.origin;
    auto const s = m.bounds.size;
    // With a scale of 0 these stay as they are and the report is the view origin with no size.
    double x0 = m.view_origin.x, y0 = m.view_origin.y, x1 = x0, y1 = y0;
    if (m.scale > 0) {
        x0 = (o.x - m.offset.x) / m.scale;
        y0 = (o.y - m.offset.y) / m.scale;
        x1 = (o.x + s.width - m.offset.x) / m.scale;
        y1 = (o.y + s.height - m.offset.y) / m.scale;
    }
    // Computed in 32-bit floats as the mapping is, then widened.
    auto const f = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    std::array<double, 4> const rect{r2(f(x0)), r2(f(y0)), r2(f(f(x1) - f(x0))), r2(f(f(y1) - f(y0)))};
    // The same rounded rectangle as the last report means nothing to tell.
    if (!n.history.empty() && n.history.back() == rect)
        return std::nullopt;
    if (n.history.size() >= Navigation::history_limit)
        n.history.pop_front();
    n.history.push_back(rect);
    auto const number = [](double v) { return std::isfinite(v) ? json::Value(v) : json::Value(nullptr); };
    json::Object out;
    out.add("x", number(rect[0])).add("y", number(rect[1])).add("width", number(rect[2])).add("height", number(rect[3]));
    out.add("zoom", m.base_scale > 0 ? number(r2(f(m.scale / m.base_scale))) : json::Value(1));
    return json::Value(std::move(out));
}

void zoom_about(Navigation& n, gui::Point q, float factor) {
    if (!std::isfinite(factor) || !(factor > 0) || !n.shown)
        return;
    auto const& m = *n.shown;
    float const current = chosen_of(m).zoom;
    // Without a scale (bounds of no size under a view box) no plane point is under the
    // pointer to keep there.
    if (!(current > 0) || !(m.scale > 0))
        return;
    float const z = clamp_zoom(current * factor);
    // The plane point under the pointer is solved back to the same place. In bounds 800 wide at 0,
    // with scale 1 and offset 0, doubling at x 600 gives centre 600 - 200 / 2 = 500 and offset 400
    // - 1000 = -600, and 600 × 2 - 600 is 600 again.
    auto const p = m.to_plane(q);
    float const s2 = m.scale / current * z;
    n.chosen = Chosen{{p.x - (q.x - (m.bounds.origin.x + m.bounds.size.width * 0.5f)) / s2,
                       p.y - (q.y - (m.bounds.origin.y + m.bounds.size.height * 0.5f)) / s2},
                      z};
    // A glide left running would overwrite the new choice on the next frame.
    n.glide.reset();
    // Later events before the next frame start from the new view.
    n.shown = mapping_of(Mapping(m), *n.chosen);
}

void wheel_zoom(Navigation& n, gui::Point at, float delta_y) {
    // Positive deltas are the wheel turned away from the person, which zooms in here.
    zoom_about(n, at, static_cast<float>(std::exp(0.01 * delta_y)));
}

void pan(Navigation& n, gui::Point d) {
    if (!n.shown)
        return;
    auto& m = *n.shown;
    auto c = chosen_of(m);
    // Window px become plane units, and the centre moves against the drag: 10 px to the right at
    // scale 2 moves it 5 to the left. The floor avoids a division by 0.
    float const k = std::max(m.scale, tiny);
    c.centre = {c.centre.x - d.x / k, c.centre.y - d.y / k};
    n.chosen = c;
    n.glide.reset();
    n.shown = mapping_of(Mapping(m), c);
}

Placement zoomed(Navigation& n, gui::Instant now, bool reduce_motion) {
    // A pending request survives this early return, because view() has not run.
    if (!n.area)
        return {};
    auto const area = *n.area;
    auto const bounds = n.content_bounds;
    // No view box is passed, so the base scale is 1 and zoom equals scale. The offset is then made
    // relative to the frame.
    auto shown = view(n, area, std::nullopt, [bounds] { return bounds; }, now, reduce_motion);
    return {{shown.mapping.offset.x - area.origin.x, shown.mapping.offset.y - area.origin.y}, shown.mapping.scale, shown.gliding};
}

std::optional<PlaneRect> reach_of(std::vector<shapes::Shape> const& shapes) {
    // Wide, so that shapes far apart near both ends of the float range still give a
    // rectangle; a point whose coordinates overflowed (a shape's edge past the range) is
    // left out.
    double lo_x = std::numeric_limits<double>::infinity(), lo_y = lo_x, hi_x = -lo_x, hi_y = -lo_x;
    bool any = false;
    for (auto const& shape : shapes) {
        double const h = shape.reach.half_width;
        for (auto const* list : {&shape.reach.lines, &shape.reach.areas})
            for (auto const& line : *list)
                for (auto const& p : line) {
                    if (!std::isfinite(p.x) || !std::isfinite(p.y))
                        continue;
                    any = true;
                    lo_x = std::min(lo_x, p.x - h);
                    lo_y = std::min(lo_y, p.y - h);
                    hi_x = std::max(hi_x, p.x + h);
                    hi_y = std::max(hi_y, p.y + h);
                }
    }
    if (!any)
        return std::nullopt;
    // A side longer than the float range is cut to it about its centre.
    double const most = std::numeric_limits<float>::max();
    auto side = [&](double lo, double hi) {
        // The least length keeps a single point from giving a side of 0, which a fit would divide
        // by. For -3e38 to 3e38 the length is cut to about 3.4e38 and the start becomes about
        // -1.7e38.
        double const length = std::min(std::max(hi - lo, double{tiny}), most);
        double const start = std::clamp((lo + hi) / 2 - length / 2, -most, most);
        return std::pair{static_cast<float>(start), static_cast<float>(length)};
    };
    auto const [x, width] = side(lo_x, hi_x);
    auto const [y, height] = side(lo_y, hi_y);
    return PlaneRect{x, y, width, height};
}

}
