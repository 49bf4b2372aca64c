// path: building vector paths for the display list (charts, the canvas, spinners).
//
// A PathBuilder collects move, line, cubic, arc and close steps in window coordinates;
// arcs become cubic segments of at most a quarter turn each (closer than 0.03 % of the
// radius). The built path can be moved as a whole and turned into a filled or stroked
// primitive; Cairo flattens the curves to within 0.1 px when it replays them.
#pragma once

#include "gui/display_list.h"

#include <vector>

namespace gui {

struct StrokeStyle {
    float width = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    std::vector<float> dashes;
};

class PathBuilder {
public:
    PathBuilder& move_to(Point p);
    PathBuilder& line_to(Point p);
    PathBuilder& cubic_to(Point control1, Point control2, Point to);
    // Angles in radians, clockwise on screen from the positive x axis; a line joins the
    // current point to the arc's start (a move when there is no current point).
    PathBuilder& arc(Point center, float radius, float start_angle, float end_angle);
    PathBuilder& close();
    PathBuilder& translate(Point by);

    std::vector<PathVerb> const& verbs() const { return m_verbs; }
    bool is_empty() const { return m_verbs.empty(); }
    PathPrimitive fill(Hsla color, bool even_odd = false) const;
    PathPrimitive stroke(Hsla color, StrokeStyle const& style) const;

private:
    std::vector<PathVerb> m_verbs;
    bool m_has_point = false;
};

// Edges snapped to device pixels: with `scale` device pixels per logical pixel, each edge
// goes to the nearest device pixel, so 1 px lines and bar edges stay crisp.
float snap_to_pixels(float v, float scale);
Bounds snap_to_pixels(Bounds b, float scale);

}
