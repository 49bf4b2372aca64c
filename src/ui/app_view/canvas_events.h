// canvas_events: what a Canvas or Zoom node reports to the app, and the pan and zoom
// listeners of its navigator. The pointer record gives canvas coordinates rounded to two
// decimals, the view size, the button, the keys held (Ctrl as "command") and the topmost
// shape with an id within 4 window pixels.
#pragma once

#include "ui/app_view/app_view.h"
#include "ui/app_view/canvas.h"

#include "ui/graphics/canvas_shapes.h"
#include "ui/graphics/navigator.h"

#include "gui/element.h"

#include <functional>
#include <memory>
#include <optional>

namespace zorv_ui::app_view::canvas_events {

using Handler = std::shared_ptr<std::function<void(zorv_core::json::Value, gui::App&)> const>;

struct Handlers {
    Handler pointer_down, pointer_move, pointer_up, view, stroke;
};

// A handler for each event the node listens for.
Handlers handlers(Sink const& sink, tree::NodeId node, props::Reader const& read);

zorv_core::json::Value pointer_value(std::vector<graphics::shapes::Shape> const& shapes, graphics::navigate::Mapping const& mapping,
                                     std::optional<gui::MouseButton> button, gui::Modifiers modifiers, gui::Point position);

// The wheel (Ctrl zooms about the pointer, else pans), the pinch, and a press with Space
// held that starts a drag; over the element only.
gui::Div pan_and_zoom(gui::Div box, canvas::Navigator const& navigator);
// The drag's moves and its end, wherever the pointer is (installed while painting).
void follow_drag(canvas::Navigator const& navigator, gui::Window& window);

}
