/*
 * Records path steps as verbs and copies them into fill or stroke primitives, so one builder can
 * give both and still be extended. Lines, curves and arcs need a current point; without one, the
 * step first records a move.
 */
#include "gui/path.h"

#include <cmath>

namespace gui {

PathBuilder& PathBuilder::move_to(Point p) {
    m_verbs.push_back({PathVerb::Kind::Move, {p, {}, {}}});
    m_has_point = true;
    return *this;
}

PathBuilder& PathBuilder::line_to(Point p) {
    if (!m_has_point)
        return move_to(p);
    m_verbs.push_back({PathVerb::Kind::Line, {p, {}, {}}});
    return *this;
}

PathBuilder& PathBuilder::cubic_to(Point control1, Point control2, Point to) {
    if (!m_has_point)
        move_to(control1);
    m_verbs.push_back({PathVerb::Kind::Cubic, {control1, control2, to}});
    return *this;
}

// Each segment of angle a uses control points at k = 4/3 · tan(a/4) of the radius along
// the tangents, the usual cubic approximation of a circular arc.
PathBuilder& PathBuilder::arc(Point center, float radius, float start_angle, float end_angle) {
    auto at = [&](float angle) { return Point{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)}; };
    line_to(at(start_angle));
    float sweep = end_angle - start_angle;
    // Three quarters of a turn give 3 segments. The small subtraction keeps float error from
    // adding one, as when a full turn comes out just above 4; an empty sweep still gets one
    // segment.
    int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (M_PI / 2) - 1e-4)));
    float step = sweep / segments;
    // About 0.5523 for a quarter turn. It takes the sign of the step, so a negative sweep turns
    // the tangents around without a case of its own.
    float k = 4.f / 3.f * std::tan(step / 4);
    for (int i = 0; i < segments; ++i) {
        float a0 = start_angle + i * step, a1 = a0 + step;
        Point p0 = at(a0), p1 = at(a1);
        Point c1{p0.x - k * radius * std::sin(a0), p0.y + k * radius * std::cos(a0)};
        Point c2{p1.x + k * radius * std::sin(a1), p1.y - k * radius * std::cos(a1)};
        m_verbs.push_back({PathVerb::Kind::Cubic, {c1, c2, p1}});
    }
    return *this;
}

PathBuilder& PathBuilder::close() {
    m_verbs.push_back({PathVerb::Kind::Close, {}});
    return *this;
}

// Moves the steps recorded so far; later ones are not shifted. Points a verb does not use are
// moved too, which changes nothing drawn.
PathBuilder& PathBuilder::translate(Point by) {
    for (auto& v : m_verbs)
        for (auto& p : v.points)
            p = p + by;
    return *this;
}

PathPrimitive PathBuilder::fill(Hsla color, bool even_odd) const {
    PathPrimitive p;
    p.verbs = m_verbs;
    p.fill = color;
    p.even_odd = even_odd;
    return p;
}

PathPrimitive PathBuilder::stroke(Hsla color, StrokeStyle const& style) const {
    PathPrimitive p;
    p.verbs = m_verbs;
    p.stroke_width = style.width;
    p.stroke = color;
    p.cap = style.cap;
    p.join = style.join;
    p.dashes = style.dashes;
    return p;
}

// At scale 2, 10.3 becomes round(20.6) / 2 = 10.5. A scale of zero or less leaves the value alone.
float snap_to_pixels(float v, float scale) { return scale > 0 ? std::round(v * scale) / scale : v; }

Bounds snap_to_pixels(Bounds b, float scale) {
    float left = snap_to_pixels(b.left(), scale), top = snap_to_pixels(b.top(), scale);
    float right = snap_to_pixels(b.right(), scale), bottom = snap_to_pixels(b.bottom(), scale);
    return {{left, top}, {right - left, bottom - top}};
}

}
