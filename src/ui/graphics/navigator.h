// navigator: the pan and zoom of one Canvas or Zoom node. It turns the element's bounds,
// an optional view box and the requests of the person and the app into the mapping from
// the plane (the canvas's coordinates, or a Zoom's px at actual size) to window pixels,
// glides between views, reports the shown view and recognises the app's echo of it.
// Pure: time comes in as an argument, and the listeners that feed it live with the
// elements that draw it.
#pragma once

#include "ui/graphics/canvas_shapes.h"

#include "core/json.h"

#include "gui/clock.h"
#include "gui/geometry.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace zorv_ui::graphics::navigate {

// Where the plane falls in the window for one frame: a plane point p is drawn at
// offset + p × scale.
struct Mapping {
    gui::Point view_origin;
    gui::Size view_size;
    gui::Bounds bounds;
    gui::Point offset;
    float scale = 1;
    float base_scale = 1;
    bool operator==(Mapping const&) const = default;

    gui::Point to_window(geometry::CanvasPoint p) const { return {offset.x + p.x * scale, offset.y + p.y * scale}; }
    // The view origin when the scale is 0 or less.
    geometry::CanvasPoint to_plane(gui::Point q) const;
};

// The window's zoom commands, in the order the shell codes them (0, 1, 2).
enum class ZoomStep : std::uint8_t { In, Out, ActualSize };

struct PlaneRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(PlaneRect const&) const = default;
};

struct FitRequest {
    bool operator==(FitRequest const&) const = default;
};
using ViewRequest = std::variant<PlaneRect, FitRequest, ZoomStep>;

struct Chosen {
    geometry::CanvasPoint centre;
    float zoom = 1;
    bool operator==(Chosen const&) const = default;
};

struct Glide {
    bool to_start = false;
    Chosen target, from;
    gui::Instant start;
};

struct Navigation {
    static constexpr std::size_t history_limit = 64;
    std::deque<std::array<double, 4>> history;
    std::optional<zorv_core::json::Value> asked;
    std::optional<Chosen> chosen;
    std::optional<Glide> glide;
    std::optional<gui::Instant> last_used;
    std::optional<gui::Bounds> hitbox;  // where the element was last drawn
    std::optional<Mapping> shown;
    std::optional<gui::Bounds> area;            // a Zoom's frame as last laid out
    std::optional<PlaneRect> content_bounds;    // a Zoom's children, at actual size
    std::optional<gui::Point> drag;             // a Space drag: where the pointer was last
    std::optional<ViewRequest> pending;
    bool still = false;
    bool space_held = false;
};

using Navigator = std::shared_ptr<Navigation>;
using FitSource = std::function<std::optional<PlaneRect>()>;

struct Shown {
    Mapping mapping;
    bool gliding = false;
};

struct Placement {
    gui::Point content_offset;  // from the frame's top-left
    float scale = 1;
    bool gliding = false;
};

inline constexpr float min_zoom = 0.1f, max_zoom = 10;
inline constexpr double glide_seconds = 0.24;

// Records "still" and turns a changed "view" prop into a pending request.
void ask(Navigation& n, zorv_core::json::Value const* view, bool still);
Shown view(Navigation& n, gui::Bounds bounds, std::optional<geometry::ViewBox> view_box, FitSource const& fit,
           gui::Instant now, bool reduce_motion);
// The shown view for "onView", once per change.
std::optional<zorv_core::json::Value> report(Navigation& n);
// Zooms about a window point by a factor, keeping the plane point under it.
void zoom_about(Navigation& n, gui::Point at, float factor);
// The wheel with Ctrl: the factor e^(0.01 × delta), so the wheel turned away (a positive
// delta) zooms in, as programs on this desktop do.
void wheel_zoom(Navigation& n, gui::Point at, float delta_y);
void pan(Navigation& n, gui::Point delta);
// A Zoom's placement for this frame (offset (0, 0) and scale 1 until its area is known).
Placement zoomed(Navigation& n, gui::Instant now, bool reduce_motion);

// The rectangle of every shape's reach, grown by each half width; none without points.
std::optional<PlaneRect> reach_of(std::vector<shapes::Shape> const& shapes);

}
