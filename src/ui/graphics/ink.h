// ink: finishing a drawn stroke. The raw pointer path is smoothed once, repeated points
// are dropped, and the points its course does not need are removed within a tolerance;
// the record handed to the app rounds each coordinate to two decimals.
#pragma once

#include "ui/graphics/canvas_geometry.h"

#include "core/json.h"

#include <span>
#include <string>
#include <vector>

namespace zorv_ui::graphics::ink {

using geometry::CanvasPoint;

// Every interior point becomes (previous + 2 × point + next) / 4, from the unsmoothed
// neighbours; paths of two points or fewer stay as they are.
std::vector<CanvasPoint> smoothed(std::span<CanvasPoint const> points);
// Ramer-Douglas-Peucker: the first and last points stay, an interior one only when it lies
// farther than the tolerance from the chord of its range.
std::vector<CanvasPoint> simplified(std::span<CanvasPoint const> points, float tolerance);
// Smoothed, without consecutive equal points, simplified.
std::vector<CanvasPoint> finished(std::span<CanvasPoint const> points, float tolerance);

// v widened to a double, × 100, rounded half away from zero, / 100.
double two_decimals(float v);
// two_decimals(v) as JSON; NaN and infinities become null.
zorv_core::json::Value rounded(float v);

// {"points", "color", "width", "erase", "erased"} in that order; the width in the float's own
// shortest digits (2.2, not the widened 2.200000047683716).
zorv_core::json::Value stroke_record(std::span<CanvasPoint const> points, std::string const& color, float width,
                                     bool erase, std::vector<zorv_core::json::Value> erased);

}
