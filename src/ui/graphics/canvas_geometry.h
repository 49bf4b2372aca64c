// canvas_geometry: the pure geometry of a canvas in its own coordinates. Points and view
// boxes read from an app's JSON, the smooth curve ink draws through its points, path data
// ("d" texts) parsed into absolute segments and flattened into polylines, and the hit area
// of a shape with its point and drag tests. Readers answer none for input they cannot take.
#pragma once

#include "core/json.h"

#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_ui::graphics::geometry {

struct CanvasPoint {
    float x = 0, y = 0;
    bool operator==(CanvasPoint const&) const = default;

    // A JSON list of exactly two numbers.
    static std::optional<CanvasPoint> read(zorv_core::json::Value const& value);
};

using Polyline = std::vector<CanvasPoint>;

struct ViewBox {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(ViewBox const&) const = default;

    // A JSON list of exactly four numbers, the width and height above 0.
    static std::optional<ViewBox> read(zorv_core::json::Value const& value);
};

// A JSON number that is finite as a 64-bit float and stays finite as a 32-bit one.
std::optional<float> finite(zorv_core::json::Value const& value);

struct Bezier {
    CanvasPoint start, c1, c2, end;

    // Appends the curve's points after its start: one step per 2 units of the control
    // polygon, 1 to 32 steps.
    static void flatten_into(Bezier const& bezier, Polyline& out);
};

// The uniform Catmull-Rom spline through every point, one Bezier per pair.
std::vector<Bezier> smooth_through(std::span<CanvasPoint const> points);
Polyline flatten_smooth(std::span<CanvasPoint const> points);

struct Bounds {
    float left, top, right, bottom;
};

struct Reach {
    std::vector<Polyline> lines;  // touched within half_width of their course
    std::vector<Polyline> areas;  // closed polygons, touched inside (non-zero winding)
    float half_width = 0;

    static bool touches(Reach const& reach, CanvasPoint p, float tolerance);
    // Whether a dragged path touches, sampled no farther apart than half the tolerance
    // (and at least every half unit).
    static bool touched_along(Reach const& reach, std::span<CanvasPoint const> path, float tolerance);
    static std::optional<Bounds> bounds(Reach const& reach);
};

// The most samples the drag test takes along one segment of a path, so that a huge
// coordinate cannot hold the UI thread.
inline constexpr long long max_samples_per_segment = 4096;

}

namespace zorv_ui::graphics::path_data {

using geometry::CanvasPoint;

struct Move {
    CanvasPoint to;
    bool operator==(Move const&) const = default;
};
struct Line {
    CanvasPoint to;
    bool operator==(Line const&) const = default;
};
struct Quadratic {
    CanvasPoint control, to;
    bool operator==(Quadratic const&) const = default;
};
struct Cubic {
    CanvasPoint c1, c2, to;
    bool operator==(Cubic const&) const = default;
};
struct Arc {
    float rx = 0, ry = 0, rotation = 0;
    bool large = false, sweep = false;
    CanvasPoint to;
    bool operator==(Arc const&) const = default;
};
struct Close {
    bool operator==(Close const&) const = default;
};

using Segment = std::variant<Move, Line, Quadratic, Cubic, Arc, Close>;

struct Reader {
    std::string_view text;
    std::size_t at = 0;

    // The next number after separators (space, tab, line feed, form feed, carriage return,
    // comma); none, leaving the reader after the separators, when there is none.
    std::optional<float> number();
    void skip_separators();
    // One flag character "0" or "1" after separators.
    std::optional<bool> flag();
};

std::optional<std::vector<Segment>> parse(std::string_view text);

// The ellipse an arc runs on, from the current point: centre, radii (scaled up when too
// small to reach the end), rotation in radians, start angle and signed sweep. None when
// the arc is drawn as nothing (it ends where it starts) or as a line (a radius of 0).
struct ArcGeometry {
    CanvasPoint centre;
    float rx = 0, ry = 0, phi = 0, theta1 = 0, delta = 0;
};
std::optional<ArcGeometry> arc_geometry(Arc const& arc, CanvasPoint from);
// One polyline per subpath of two or more points.
std::vector<geometry::Polyline> flatten(std::span<Segment const> segments);

}
