// float: places a panel beside an anchor inside the room of its container: on the
// preferred side, or the opposite one when that overflows strictly less, then clamped
// 8 px inside the container and slid toward the anchor by the fade's offset.
//
// The element covers its container and draws its child at the placement, worked out when
// the frame is prepainted from the child's laid-out size and the anchor as measured
// earlier in the same frame; a float keeps nothing between frames.
#pragma once

#include "gui/element.h"
#include "gui/geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace zorv_ui::kit::overlay {

enum class Side : std::uint8_t { Top, Bottom, Left, Right };

// A point (a zero-size anchor) or a cell some element fills with its bounds while drawn.
using Target = std::variant<gui::Point, std::shared_ptr<std::optional<gui::Bounds>>>;

struct Options {
    gui::Point offset;
    float gap = 4;
    float slide = 0;
    bool centered = false;
    Side side = Side::Bottom;
};

struct Placement {
    gui::Point origin;
    Side side = Side::Bottom;
};

// The panel's top-left in window coordinates, before it is moved there by whole pixels.
Placement place(gui::Bounds container, gui::Bounds anchor, gui::Size panel, Options const& options);

struct Float {
    std::string id;  // where the child's size is kept
    Target target;
    gui::Element child;
    Options options;

    gui::Div render(gui::Window& window) &&;
};

// Fills the cell with the element's bounds at every prepaint.
gui::Div measure_into(gui::Div element, std::shared_ptr<std::optional<gui::Bounds>> cell);

}
