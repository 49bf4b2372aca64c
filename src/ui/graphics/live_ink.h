// live_ink: the stroke being drawn on a canvas, from the press to the lift. Moves closer
// than one window pixel to the last point are not kept; an eraser collects the ids of the
// shapes it touches. The lift finishes the stroke into the record the app's "onStroke"
// hears and the handed stroke the canvas keeps drawing until the app answers.
#pragma once

#include "ui/graphics/canvas_shapes.h"

#include "core/json.h"

#include <string>
#include <vector>

namespace zorv_ui::graphics::live {

using geometry::CanvasPoint;

struct Ink {
    std::string color = "ink";
    float width = 3;
    bool erase = false;
    bool operator==(Ink const&) const = default;
};

// A finished stroke waiting for the app's answer.
struct Handed {
    std::vector<CanvasPoint> points;  // empty for an eraser
    std::vector<zorv_core::json::Value> erased;
    shapes::CanvasColor color;
    float width = 3;
};

struct Finished {
    zorv_core::json::Value record;
    Handed handed;
};

struct LiveInk {
    Ink ink;
    std::vector<CanvasPoint> points;
    std::vector<zorv_core::json::Value> erased;  // in the order the eraser met them
    shapes::IdSet erased_ids;                     // the same ids, for look-ups

    static LiveInk start(Ink ink, std::vector<shapes::Shape> const& shapes, CanvasPoint at);
    // Whether the position was kept (the caller then draws again).
    static bool reach(LiveInk& live, std::vector<shapes::Shape> const& shapes, float scale, CanvasPoint at);
    static void erase_along(LiveInk& live, std::span<CanvasPoint const> path, std::vector<shapes::Shape> const& shapes);
    static Finished finish(LiveInk live, std::vector<shapes::Shape> const& shapes, float scale);
};

// The unanswered-stroke count of one canvas node, shared with the app view.
struct Unanswered {
    std::size_t count = 0;
};

}
