// canvas: the readers of a Canvas node's "ink" and "cursors" props, and the navigation
// the view keeps per Canvas and Zoom node: where it was drawn, whether the space bar
// holds it for panning, when the person last used it, and the zoom step the shell's zoom
// command left for it. The canvas and zoom components themselves (shapes, strokes, the
// drawing at a zoom) come with the graphics kit; until then a Canvas node keeps its room
// and counts the strokes the app has not answered.
#pragma once

#include "core/json.h"

#include "gui/clock.h"
#include "gui/geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zorv_ui::app_view::canvas {

struct Ink {
    std::string colour = "ink";
    float width = 3;
    bool erase = false;
    bool operator==(Ink const&) const = default;
};

// None unless the prop is an object: the pen is then its "color" (a string, else "ink"),
// its "width" (above 0 and finite, else 3) and "erase" (a boolean, else false).
std::optional<Ink> ink_of(zorv_core::json::Value const* value);

// Which members' pointers a canvas shows and shares: true gives the empty key, a number
// its written form, a string itself; anything else none.
std::optional<std::string> cursors_key(zorv_core::json::Value const* value);

// The shell's zoom commands, in the order the shell codes them (0, 1, 2).
enum class ZoomStep : std::uint8_t { In, Out, ActualSize };

struct Navigation {
    std::optional<gui::Bounds> hitbox;  // where the node was laid out when last drawn
    bool still = false;                 // the node's "still": the person can't pan or zoom it
    bool space_held = false;            // a press over it pans instead of reaching the node
    std::optional<gui::Point> drag;     // the pan under way: where the pointer was
    std::optional<gui::Instant> last_used;
    std::optional<ZoomStep> pending;
    float zoom = 1;
    gui::Point offset;
};

// Applies the pending step, if any: in × 1.25 and out × 0.8 within 0.1 to 10, actual size
// back to zoom 1 at no offset.
void settle(Navigation& navigation);

}
