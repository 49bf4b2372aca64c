// canvas: what the view keeps per Canvas and Zoom node beside the mirror: the navigator
// of its pan and zoom, and for a canvas its shapes as last read and the count of strokes
// handed to the app and not yet answered; and the readers of a Canvas node's "ink" and
// "cursors" props.
#pragma once

#include "ui/graphics/canvas_shapes.h"
#include "ui/graphics/live_ink.h"
#include "ui/graphics/navigator.h"

#include "core/json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zorv_ui::app_view::canvas {

using Ink = graphics::live::Ink;
using ZoomStep = graphics::navigate::ZoomStep;
using Navigation = graphics::navigate::Navigation;
using Navigator = graphics::navigate::Navigator;

// None unless the prop is an object: the pen is then its "color" (a string, else "ink"),
// its "width" (above 0 and finite, else 3) and "erase" (a boolean, else false).
std::optional<Ink> ink_of(zorv_core::json::Value const* value);

// Which members' pointers a canvas shows and shares: true gives the empty key, a number
// its written form, a string itself; anything else none.
std::optional<std::string> cursors_key(zorv_core::json::Value const* value);

struct CanvasNode {
    Navigator navigator = std::make_shared<Navigation>();
    std::shared_ptr<graphics::live::Unanswered> unanswered = std::make_shared<graphics::live::Unanswered>();
    graphics::shapes::Shapes shapes = std::make_shared<std::vector<graphics::shapes::Shape> const>();
    // The "shapes" prop the list was read from, looked at again when the mirror changed.
    std::optional<zorv_core::json::Value> shapes_prop;
    std::uint64_t read_at = 0;

    // The node's shapes for a frame: read again only when the prop changed.
    graphics::shapes::Shapes const& shapes_for(zorv_core::json::Value const* prop, std::uint64_t tree_version);
};

}
