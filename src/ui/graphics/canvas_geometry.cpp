/*
 * Turns canvas input into points, curves and polylines, and tests whether a pointer touches them.
 * Path text goes through parse, which reads numbers with Reader, keeps a Pen for what one command
 * leaves to the next, and yields absolute segments; flatten reduces those to polylines. Bézier
 * curves share one sampler, Bezier::flatten_into, while arcs go through arc_geometry first.
 * Polylines are the common form: a Reach holds them as lines or areas, and its tests measure
 * distance or winding against them.
 */
#include "ui/graphics/canvas_geometry.h"

#include "ui/graphics/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace zorv_ui::graphics::geometry {

namespace {

float const epsilon = std::numeric_limits<float>::epsilon();  // 2^-23

CanvasPoint operator+(CanvasPoint a, CanvasPoint b) { return {a.x + b.x, a.y + b.y}; }
CanvasPoint operator-(CanvasPoint a, CanvasPoint b) { return {a.x - b.x, a.y - b.y}; }
CanvasPoint operator*(CanvasPoint a, float k) { return {a.x * k, a.y * k}; }
float length(CanvasPoint a) { return std::hypot(a.x, a.y); }

// An empty line is infinitely far away, so it cannot pass a finite limit. A single point is
// measured as a dot, which is what flatten_smooth makes of one ink point.
float distance_to(Polyline const& line, CanvasPoint p) {
    if (line.empty())
        return std::numeric_limits<float>::infinity();
    if (line.size() == 1)
        return length(p - line[0]);
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        CanvasPoint const a = line[i], d = line[i + 1] - a;
        float const squared = d.x * d.x + d.y * d.y;
        CanvasPoint closest = a;
        // A segment shorter than about 0.00035, the root of epsilon, is measured as its start
        // point, which keeps a repeated point from dividing by zero. Clamping t keeps the closest
        // point on the segment: with ends (0,0) and (10,0) and p at (13,4), t is 1.3, becomes 1,
        // and the distance is 5.
        if (squared > epsilon) {
            float const t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / squared, 0.0f, 1.0f);
            closest = a + d * t;
        }
        best = std::min(best, length(p - closest));
    }
    return best;
}

// Counts the edges that cross p's height on one side of it, plus one for rising y and minus one
// for falling y. The modulo joins the last point to the first, so polygons need not repeat their
// start. Each edge includes its lower y and excludes its upper one, so a vertex shared by two
// edges is not counted twice. For the square (0,0) (10,0) (10,10) (0,10) and p (5,5), only the
// edge at x = 10 counts and the total is 1.
int winding(std::vector<Polyline> const& areas, CanvasPoint p) {
    int total = 0;
    for (auto const& polygon : areas)
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            CanvasPoint const a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            float const cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            if (a.y <= p.y && p.y < b.y && cross > 0)
                ++total;
            else if (b.y <= p.y && p.y < a.y && cross < 0)
                --total;
        }
    return total;
}

}

std::optional<float> finite(zorv_core::json::Value const& value) {
    double v = 0;
    if (auto const* i = std::get_if<std::int64_t>(&value.data))
        v = static_cast<double>(*i);
    else if (auto const* u = std::get_if<std::uint64_t>(&value.data))
        v = static_cast<double>(*u);
    else if (auto const* d = std::get_if<double>(&value.data))
        v = *d;
    else
        return std::nullopt;
    // The range is tested before the cast because converting a double beyond float's range is
    // undefined in C++. Integers take the same route, so a large one is rounded to a nearby float,
    // not refused.
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max())
        return std::nullopt;
    float const f = static_cast<float>(v);
    if (!std::isfinite(f))
        return std::nullopt;
    return f;
}

std::optional<CanvasPoint> CanvasPoint::read(zorv_core::json::Value const& value) {
    auto const* list = value.array();
    if (!list || list->size() != 2)
        return std::nullopt;
    auto x = finite((*list)[0]), y = finite((*list)[1]);
    if (!x || !y)
        return std::nullopt;
    return CanvasPoint{*x, *y};
}

std::optional<ViewBox> ViewBox::read(zorv_core::json::Value const& value) {
    auto const* list = value.array();
    if (!list || list->size() != 4)
        return std::nullopt;
    float v[4];
    for (std::size_t i = 0; i < 4; ++i) {
        auto f = finite((*list)[i]);
        if (!f)
            return std::nullopt;
        v[i] = *f;
    }
    // The test runs on the narrowed floats: a width of 1e-60 is above 0 in the JSON but has become
    // 0 here, and is refused.
    if (!(v[2] > 0) || !(v[3] > 0))
        return std::nullopt;
    return ViewBox{v[0], v[1], v[2], v[3]};
}

void Bezier::flatten_into(Bezier const& b, Polyline& out) {
    // The control polygon is at least as long as the curve, so its length is a cheap upper
    // estimate. A polygon of 10 units gives 5 steps, one of 100 is held at 32, and one of length 0
    // still gives 1 step, so the end point is appended in each case.
    float const polygon = length(b.c1 - b.start) + length(b.c2 - b.c1) + length(b.end - b.c2);
    int const steps = std::clamp(saturating_cast<int>(std::ceil(polygon / 2)), 1, 32);
    for (int k = 1; k <= steps; ++k) {
        // The last step has t = 1 and u = 0, which lands exactly on b.end. The start is not
        // appended, so callers must already have put it in out; chained curves then share their
        // joints without duplicates.
        float const t = static_cast<float>(k) / static_cast<float>(steps), u = 1 - t;
        out.push_back(b.start * (u * u * u) + b.c1 * (3 * u * u * t) + b.c2 * (3 * u * t * t) + b.end * (t * t * t));
    }
}

std::vector<Bezier> smooth_through(std::span<CanvasPoint const> p) {
    std::vector<Bezier> out;
    std::size_t const n = p.size();
    if (n < 2)
        return out;
    // Indexes are signed because the first pair asks for point -1. Clamping repeats the first and
    // last points as their own missing neighbours.
    auto at = [&](std::ptrdiff_t i) {
        return p[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(n) - 1))];
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        auto const k = static_cast<std::ptrdiff_t>(i);
        // Each inner control lies a sixth of the way along the line between its point's two
        // neighbours. For (0,0), (6,0), (12,0) the first curve has controls (1,0) and (4,0): the
        // start uses itself as its left neighbour, so its tangent is shorter.
        out.push_back({p[i], p[i] + (at(k + 1) - at(k - 1)) * (1.0f / 6), at(k + 1) - (at(k + 2) - p[i]) * (1.0f / 6),
                       at(k + 1)});
    }
    return out;
}

Polyline flatten_smooth(std::span<CanvasPoint const> points) {
    Polyline out;
    if (points.empty())
        return out;
    out.push_back(points[0]);
    for (auto const& b : smooth_through(points))
        Bezier::flatten_into(b, out);
    return out;
}

bool Reach::touches(Reach const& reach, CanvasPoint p, float tolerance) {
    // Areas are tested without any margin: neither the tolerance nor half_width widens them. A
    // filled shape that should also react near its edge needs its outline in lines too.
    if (winding(reach.areas, p) != 0)
        return true;
    float const within = tolerance + reach.half_width;
    return std::any_of(reach.lines.begin(), reach.lines.end(),
                       [&](Polyline const& line) { return distance_to(line, p) <= within; });
}

bool Reach::touched_along(Reach const& reach, std::span<CanvasPoint const> path, float tolerance) {
    if (path.empty())
        return false;
    // The loop below starts each segment at k = 1, so the first point is tested here; this also
    // covers a path of one point, such as a click without a drag.
    if (touches(reach, path[0], tolerance))
        return true;
    // The step never drops below half a unit, which keeps a tiny or zero tolerance from demanding
    // endless samples. With a tolerance of 4 the step is 2, and a segment of 9 units takes 5
    // samples, 1.8 apart.
    float const step = std::max(tolerance / 2, 0.5f);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        CanvasPoint const a = path[i], d = path[i + 1] - a;
        // At least one sample is taken, so a segment of length 0 still tests its end. At the
        // smallest step the cap is reached at 2048 units; longer segments get samples spaced wider
        // than the step.
        long long const count =
            std::clamp(saturating_cast<long long>(std::ceil(length(d) / step)), 1LL, max_samples_per_segment);
        for (long long k = 1; k <= count; ++k)
            if (touches(reach, a + d * (static_cast<float>(k) / static_cast<float>(count)), tolerance))
                return true;
    }
    return false;
}

// Gives none when there are no points, so callers must not take an empty reach for a box at the
// origin. half_width pads the areas as well as the lines, while the tolerance given to touches is
// not included and has to be added by whoever uses the box to rule out hits.
std::optional<Bounds> Reach::bounds(Reach const& reach) {
    std::optional<Bounds> out;
    float const h = reach.half_width;
    auto fold = [&](std::vector<Polyline> const& lists) {
        for (auto const& list : lists)
            for (auto const& p : list) {
                Bounds const b{p.x - h, p.y - h, p.x + h, p.y + h};
                if (!out)
                    out = b;
                else
                    out = Bounds{std::min(out->left, b.left), std::min(out->top, b.top), std::max(out->right, b.right),
                                 std::max(out->bottom, b.bottom)};
            }
    };
    fold(reach.lines);
    fold(reach.areas);
    return out;
}

}

namespace zorv_ui::graphics::path_data {

namespace {

using geometry::Polyline;

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ','; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

CanvasPoint add(CanvasPoint a, CanvasPoint b) { return {a.x + b.x, a.y + b.y}; }
CanvasPoint reflect(CanvasPoint p, CanvasPoint about) { return {2 * about.x - p.x, 2 * about.y - p.y}; }

CanvasPoint turned(CanvasPoint p, float cos_phi, float sin_phi) {
    return {p.x * cos_phi - p.y * sin_phi, p.x * sin_phi + p.y * cos_phi};
}

void flatten_arc(Arc const& arc, CanvasPoint current, Polyline& out) {
    // This has to come before arc_geometry, which answers none both here and for a zero radius.
    // Only the zero radius should add a line to the end.
    if (arc.to == current)
        return;
    auto const g = arc_geometry(arc, current);
    if (!g) {
        out.push_back(arc.to);
        return;
    }
    float const c = std::cos(g->phi), s = std::sin(g->phi);
    // Each piece covers at most a sixteenth of a half turn, 11.25 degrees, so a quarter turn takes
    // about 8 pieces whatever the radius.
    int const n = std::max(1, saturating_cast<int>(std::ceil(std::abs(g->delta) / (std::numbers::pi_v<float> / 16))));
    for (int k = 1; k <= n; ++k) {
        float const theta = g->theta1 + g->delta * static_cast<float>(k) / static_cast<float>(n);
        out.push_back(add(g->centre, turned({g->rx * std::cos(theta), g->ry * std::sin(theta)}, c, s)));
    }
    // Replaces the computed last point, which carries trigonometric rounding, with the exact end.
    // The next segment starts from arc.to, and flatten compares points exactly when it closes a
    // subpath.
    out.back() = arc.to;
}

}

std::optional<ArcGeometry> arc_geometry(Arc const& arc, CanvasPoint current) {
    float const eps = std::numeric_limits<float>::epsilon();
    if (arc.to == current)
        return std::nullopt;
    float rx = arc.rx, ry = arc.ry;
    if (rx <= eps || ry <= eps)
        return std::nullopt;
    float const phi = arc.rotation * std::numbers::pi_v<float> / 180;
    float const c = std::cos(phi), s = std::sin(phi);
    // The work is done with the chord's midpoint as origin and the ellipse's rotation undone, so
    // its axes line up with x and y. There the start is p1 and the end is -p1.
    CanvasPoint const half{(current.x - arc.to.x) / 2, (current.y - arc.to.y) / 2};
    CanvasPoint const p1 = turned(half, c, -s);
    float const lambda = p1.x * p1.x / (rx * rx) + p1.y * p1.y / (ry * ry);
    // A lambda above 1 means the ellipse cannot span the chord. For a chord of 10 and radii of 1
    // it is 25, so both radii become 5, which just reaches, and the centre falls on the chord's
    // midpoint.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    float const denominator = rx * rx * p1.y * p1.y + ry * ry * p1.x * p1.x;
    // A factor of 0 puts the centre on the chord's midpoint, also when the denominator is too
    // small to divide by. The max with 0 matters after the scaling above, where rounding can push
    // the numerator slightly negative and the root would be NaN.
    float factor = 0;
    if (denominator > eps)
        factor = std::sqrt(std::max(0.0f, (rx * rx * ry * ry - rx * rx * p1.y * p1.y - ry * ry * p1.x * p1.x) / denominator));
    // Two ellipses of these radii generally pass through both ends; the sign picks the centre on
    // the side that the two flags ask for.
    if (arc.large == arc.sweep)
        factor = -factor;
    CanvasPoint const cp{factor * rx * p1.y / ry, -factor * ry * p1.x / rx};
    ArcGeometry g;
    g.centre = add(turned(cp, c, s), {(current.x + arc.to.x) / 2, (current.y + arc.to.y) / 2});
    g.rx = rx;
    g.ry = ry;
    g.phi = phi;
    g.theta1 = std::atan2((p1.y - cp.y) / ry, (p1.x - cp.x) / rx);
    g.delta = std::atan2((-p1.y - cp.y) / ry, (-p1.x - cp.x) / rx) - g.theta1;
    float const two_pi = 2 * std::numbers::pi_v<float>;
    // The difference of two atan2 angles may run the wrong way round, so a full turn brings its
    // sign in line with sweep. From 170 to -170 degrees it is -340; with sweep set it becomes 20,
    // without it stays -340.
    if (arc.sweep && g.delta < 0)
        g.delta += two_pi;
    else if (!arc.sweep && g.delta > 0)
        g.delta -= two_pi;
    return g;
}

void Reader::skip_separators() {
    while (at < text.size() && is_separator(text[at]))
        ++at;
}

// Finds the extent of the number by hand and then converts just that range, because path data may
// run numbers together: "10-5" reads as 10 and -5, and "1.5.5" as 1.5 and .5.
std::optional<float> Reader::number() {
    skip_separators();
    std::size_t const start = at;
    std::size_t i = at;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        std::size_t k = i + 1;
        std::size_t fraction = 0;
        while (k < text.size() && is_digit(text[k]))
            ++k, ++fraction;
        // A dot needs a digit on at least one side, so "5." and ".5" are numbers and a lone "." is
        // not.
        if (digits > 0 || fraction > 0) {
            i = k;
            digits += fraction;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t k = i + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-'))
            ++k;
        // An "e" without digits after it is left unread, so "1e" yields 1 and the "e" is met next
        // as a command letter.
        if (k < text.size() && is_digit(text[k])) {
            while (k < text.size() && is_digit(text[k]))
                ++k;
            i = k;
        }
    }
    // from_chars takes no leading "+".
    std::size_t const from = text[start] == '+' ? start + 1 : start;
    float value = 0;
    auto const [end, error] = std::from_chars(text.data() + from, text.data() + i, value);
    if (error == std::errc::result_out_of_range) {
        // Too small for a float is not a failure; too large is.
        double wide = 0;
        std::from_chars(text.data() + from, text.data() + i, wide);
        if (!(std::abs(wide) <= std::numeric_limits<float>::max()))
            return std::nullopt;
        value = static_cast<float>(wide);
    } else if (error != std::errc() || end != text.data() + i) {
        return std::nullopt;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    // The reader moves past the number only once it has been accepted; the refusals above leave it
    // where the number began.
    at = i;
    return value;
}

// Takes a single character, where number() would swallow a whole run of digits. In "0110" two
// flags take 0 and 1, and 10 remains for the end point's x.
std::optional<bool> Reader::flag() {
    skip_separators();
    if (at < text.size() && (text[at] == '0' || text[at] == '1'))
        return text[at++] == '1';
    return std::nullopt;
}

namespace {

// The controls that the next S or T reflects: the previous segment's second control when it
// was a cubic, its control when it was a quadratic.
struct Controls {
    std::optional<CanvasPoint> cubic, quadratic;
};

// Where the pen is while a path is read: the current point and where its subpath started.
struct Pen {
    CanvasPoint current, start;
    Controls controls;
};

// A coordinate pair after `base` (the current point for a relative command, else the origin).
std::optional<CanvasPoint> point(Reader& r, CanvasPoint base) {
    auto x = r.number();
    if (!x)
        return std::nullopt;
    auto y = r.number();
    if (!y)
        return std::nullopt;
    return add(base, {*x, *y});
}

// M, L, H and V (upper case here): a move, or a line to the point read.
std::optional<Segment> line_to(Reader& r, char cmd, CanvasPoint base, Pen& pen) {
    if (cmd == 'H' || cmd == 'V') {
        auto n = r.number();
        if (!n)
            return std::nullopt;
        // Only the named axis takes the number; the other keeps the pen's value. From (10,20),
        // "h5" goes to (15,20) and "H5" to (5,20), where base is the origin.
        pen.current = cmd == 'H' ? CanvasPoint{*n + base.x, pen.current.y} : CanvasPoint{pen.current.x, *n + base.y};
        return Line{pen.current};
    }
    auto p = point(r, base);
    if (!p)
        return std::nullopt;
    pen.current = *p;
    if (cmd == 'L')
        return Line{*p};
    // Only a move sets the subpath's start, the point that Z later returns to.
    pen.start = *p;
    return Move{*p};
}

// C and S: a cubic; S's first control is the reflection of the previous cubic's second.
std::optional<Segment> cubic_to(Reader& r, char cmd, CanvasPoint base, Controls const& previous, Pen& pen) {
    // The reflection must use pen.current before it is updated below. With the pen at (10,0) and
    // the last second control at (8,3), S starts with (12,-3); with no cubic just before it, the
    // control is the current point itself. All pairs of a relative command are measured from the
    // same base, the segment's start.
    std::optional<CanvasPoint> c1 = cmd == 'S' ? (previous.cubic ? reflect(*previous.cubic, pen.current) : pen.current)
                                               : point(r, base);
    auto c2 = c1 ? point(r, base) : std::nullopt;
    auto to = c2 ? point(r, base) : std::nullopt;
    if (!to)
        return std::nullopt;
    pen.controls.cubic = *c2;
    pen.current = *to;
    return Cubic{*c1, *c2, *to};
}

// Q and T: a quadratic; T's control is the reflection of the previous quadratic's.
std::optional<Segment> quadratic_to(Reader& r, char cmd, CanvasPoint base, Controls const& previous, Pen& pen) {
    std::optional<CanvasPoint> c1 = cmd == 'T' ? (previous.quadratic ? reflect(*previous.quadratic, pen.current) : pen.current)
                                               : point(r, base);
    auto to = c1 ? point(r, base) : std::nullopt;
    if (!to)
        return std::nullopt;
    // The control is stored for T as well, so a run of T commands keeps reflecting the control
    // computed for the one before.
    pen.controls.quadratic = *c1;
    pen.current = *to;
    return Quadratic{*c1, *to};
}

// A: radii, rotation, the two flags and the end point.
std::optional<Segment> arc_to(Reader& r, CanvasPoint base, Pen& pen) {
    auto rx = r.number();
    auto ry = rx ? r.number() : std::nullopt;
    auto rotation = ry ? r.number() : std::nullopt;
    if (!rotation)
        return std::nullopt;
    r.skip_separators();
    if (r.at >= r.text.size())
        return std::nullopt;
    auto large = r.flag();
    auto sweep = large ? r.flag() : std::nullopt;
    auto to = sweep ? point(r, base) : std::nullopt;
    if (!to)
        return std::nullopt;
    pen.current = *to;
    // The sign of a radius is dropped, since arc_geometry would treat a negative one as zero and
    // give a line.
    return Arc{std::abs(*rx), std::abs(*ry), *rotation, *large, *sweep, *to};
}

// One segment of command `cmd` (a lower-case command is relative to the current point),
// moving the pen to its end; none when its numbers are not all there.
std::optional<Segment> segment(Reader& r, char cmd, Pen& pen) {
    bool const relative = cmd >= 'a' && cmd <= 'z';
    CanvasPoint const base = relative ? pen.current : CanvasPoint{};
    // The controls are taken out before the command runs and only the curve readers put one back.
    // S or T thus reflects nothing after a line, a move, an arc or the other kind of curve.
    auto const previous = std::exchange(pen.controls, Controls{});
    switch (char const upper = relative ? static_cast<char>(cmd - 'a' + 'A') : cmd) {
    case 'M':
    case 'L':
    case 'H':
    case 'V':
        return line_to(r, upper, base, pen);
    case 'C':
    case 'S':
        return cubic_to(r, upper, base, previous, pen);
    case 'Q':
    case 'T':
        return quadratic_to(r, upper, base, previous, pen);
    case 'A':
        return arc_to(r, base, pen);
    case 'Z':
        // The subpath's start stays set, so a command after Z that is not a move draws on from
        // that same point.
        pen.current = pen.start;
        return Close{};
    default:
        return std::nullopt;
    }
}

}

// Accepts the text as a whole or not at all: one bad command or missing number discards the
// segments read so far. Text without any command, such as only spaces, gives none too.
std::optional<std::vector<Segment>> parse(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    Reader r{text};
    std::vector<Segment> out;
    Pen pen;
    std::optional<char> command;
    for (;;) {
        r.skip_separators();
        if (r.at >= text.size())
            break;
        char const c = text[r.at];
        // A letter sets a new command, and the first must be a move. Numbers without a letter
        // repeat the last command, except after Z: that one reads nothing, so repeating it would
        // never advance the reader.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            ++r.at;
            if (out.empty() && c != 'M' && c != 'm')
                return std::nullopt;
            command = c;
        } else if (!command || *command == 'Z' || *command == 'z') {
            return std::nullopt;
        }
        auto next = segment(r, *command, pen);
        if (!next)
            return std::nullopt;
        out.push_back(std::move(*next));
        // The pairs that follow a move's first are lines.
        if (*command == 'M' || *command == 'm')
            command = *command == 'm' ? 'l' : 'L';
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

// Each subpath becomes its own polyline, with every curve and arc sampled from the current point.
// Segments that begin without a move start at the origin, because the branches below push current
// when the line is empty.
std::vector<Polyline> flatten(std::span<Segment const> segments) {
    std::vector<Polyline> out;
    Polyline line;
    CanvasPoint current, start;
    // Drops a subpath of a single point, such as a move followed by another move. The clear is
    // needed after the std::move too, as a moved-from vector has no guaranteed contents.
    auto finish = [&] {
        if (line.size() >= 2)
            out.push_back(std::move(line));
        line.clear();
    };
    for (auto const& segment : segments) {
        if (auto const* m = std::get_if<Move>(&segment)) {
            finish();
            line.push_back(m->to);
            current = start = m->to;
        } else if (auto const* l = std::get_if<Line>(&segment)) {
            if (line.empty())
                line.push_back(current);
            line.push_back(l->to);
            current = l->to;
        } else if (auto const* q = std::get_if<Quadratic>(&segment)) {
            if (line.empty())
                line.push_back(current);
            // Raises the quadratic to an equal cubic, with each control two thirds of the way from
            // an end to the quadratic's control. From (0,0) by (3,6) to (6,0) the controls are
            // (2,4) and (4,4).
            CanvasPoint const c1{current.x + 2.0f / 3 * (q->control.x - current.x),
                                 current.y + 2.0f / 3 * (q->control.y - current.y)};
            CanvasPoint const c2{q->to.x + 2.0f / 3 * (q->control.x - q->to.x), q->to.y + 2.0f / 3 * (q->control.y - q->to.y)};
            geometry::Bezier::flatten_into({current, c1, c2, q->to}, line);
            current = q->to;
        } else if (auto const* c = std::get_if<Cubic>(&segment)) {
            if (line.empty())
                line.push_back(current);
            geometry::Bezier::flatten_into({current, c->c1, c->c2, c->to}, line);
            current = c->to;
        } else if (auto const* a = std::get_if<Arc>(&segment)) {
            if (line.empty())
                line.push_back(current);
            flatten_arc(*a, current, line);
            current = a->to;
        } else {
            // The start is added only when the line is not already there, which avoids a closing
            // edge of length 0. After "M0 0 L10 0 L10 10 Z" the polyline has four points, the last
            // equal to the first.
            if (line.empty() || !(line.back() == start))
                line.push_back(start);
            finish();
            // Seeds the next subpath for drawing that goes on without a move. If a move or the end
            // follows instead, finish drops this lone point.
            line.push_back(start);
            current = start;
        }
    }
    finish();
    return out;
}

}
