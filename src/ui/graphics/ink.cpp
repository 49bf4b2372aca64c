/*
 * Turns a raw pointer path into a compact stroke and its JSON record. finished runs the passes in
 * order: smoothed, then the removal of repeats, then simplified, which measures with
 * distance_to_segment. stroke_record does not call finished, so the caller passes it points that
 * are already finished.
 */
#include "ui/graphics/ink.h"

#include "core/theme/f32_json.h"

#include <cmath>
#include <limits>
#include <utility>

namespace zorv_ui::graphics::ink {

namespace json = zorv_core::json;

namespace {

float distance_to_segment(CanvasPoint p, CanvasPoint a, CanvasPoint b) {
    float const dx = b.x - a.x, dy = b.y - a.y;
    float const squared = dx * dx + dy * dy;
    // A chord whose ends coincide, as in a closed loop, has no direction; measuring to a avoids a
    // division by zero.
    if (squared <= std::numeric_limits<float>::epsilon())
        return std::hypot(p.x - a.x, p.y - a.y);
    // The clamp measures to the segment and not to its endless line: for a = (0, 0), b = (10, 0),
    // the point (13, 4) is 5 away, not 4.
    float const t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + dx * t), p.y - (a.y + dy * t));
}

}

std::vector<CanvasPoint> smoothed(std::span<CanvasPoint const> p) {
    std::vector<CanvasPoint> out(p.begin(), p.end());
    if (p.size() <= 2)
        return out;
    // Reads p and writes out, so a smoothed point does not feed the next one: x values 0, 4, 0
    // become 0, 2, 0.
    for (std::size_t i = 1; i + 1 < p.size(); ++i)
        out[i] = {(p[i - 1].x + 2 * p[i].x + p[i + 1].x) / 4, (p[i - 1].y + 2 * p[i].y + p[i + 1].y) / 4};
    return out;
}

std::vector<CanvasPoint> simplified(std::span<CanvasPoint const> p, float tolerance) {
    if (p.size() <= 2)
        return {p.begin(), p.end()};
    std::vector<bool> keep(p.size(), false);
    keep.front() = keep.back() = true;
    // A stack of index ranges stands in for recursion, so a long path cannot exhaust the call
    // stack.
    std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, p.size() - 1}};
    while (!ranges.empty()) {
        auto const [a, b] = ranges.back();
        ranges.pop_back();
        // 0 means that no point was found, since an interior index is at least 1.
        std::size_t far = 0;
        float farthest = -1;
        for (std::size_t i = a + 1; i < b; ++i) {
            float const d = distance_to_segment(p[i], p[a], p[b]);
            if (d > farthest) {
                farthest = d;
                far = i;
            }
        }
        if (far != 0 && farthest > tolerance) {
            keep[far] = true;
            // Both halves share far as an end. Their order does not matter, because keep only
            // marks points and the output loop restores path order.
            ranges.push_back({far, b});
            ranges.push_back({a, far});
        }
    }
    std::vector<CanvasPoint> out;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (keep[i])
            out.push_back(p[i]);
    return out;
}

std::vector<CanvasPoint> finished(std::span<CanvasPoint const> points, float tolerance) {
    auto const smooth = smoothed(points);
    std::vector<CanvasPoint> distinct;
    // A pointer held still leaves equal points even after smoothing; a press without movement ends
    // as a single point.
    for (auto const& q : smooth)
        if (distinct.empty() || !(distinct.back() == q))
            distinct.push_back(q);
    return simplified(distinct, tolerance);
}

double two_decimals(float v) { return std::round(static_cast<double>(v) * 100) / 100; }

json::Value rounded(float v) {
    if (!std::isfinite(v))
        return json::Value(nullptr);
    return json::Value(two_decimals(v));
}

json::Value stroke_record(std::span<CanvasPoint const> points, std::string const& color, float width, bool erase,
                          std::vector<json::Value> erased) {
    json::Array pairs;
    for (auto const& q : points)
        pairs.push_back(json::Value(json::Array{rounded(q.x), rounded(q.y)}));
    json::Object o;
    o.add("points", json::Value(std::move(pairs)))
        .add("color", json::Value(color))
        .add("width", zorv_core::theme::f32_json(width))
        .add("erase", json::Value(erase))
        .add("erased", json::Value(json::Array(std::move(erased))));
    return json::Value(std::move(o));
}

}
