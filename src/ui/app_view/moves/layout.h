// layout: how a Box glides when the layout moves it, and how rows open and close their
// room, as records kept in Motions beside the channel motions.
//
// A placement remembers where a Box was laid out (relative to the innermost enclosing
// Box that tracks its layout) and its size. When the app changed the tree, a Box laid
// out elsewhere is first drawn where it was and glides home; a window resize or a scroll
// is no tree change and moves nothing. A room is the open fraction of a row that fades
// in or out: neighbours slide instead of jumping, and rows that open or close together
// share one fraction, filled from the first of them like one block.
#pragma once

#include "ui/motion/glide.h"

#include "core/tree.h"

#include "gui/clock.h"
#include "gui/geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_ui::app_view::moves {

using zorv_core::tree::NodeId;
using motion::Glide;
using motion::Point2;

inline constexpr float place_threshold = 0.1f;  // of placement, slide and grow glides, px
inline constexpr float room_threshold = 0.001f;  // of a room's open fraction
inline constexpr float least_move = 0.5f;       // px a layout must move a Box to start a glide

struct Placed {
    Glide offset;  // how far the Box is drawn from its laid-out place
    Glide size;    // how much its drawn size differs from its laid-out size
    Point2 last_place{0, 0};  // relative to the enclosing Box's origin at the last layout
    Point2 last_size{0, 0};
};

using Together = std::shared_ptr<std::vector<NodeId> const>;

struct Room {
    motion::How timing;
    Glide glide;  // the open fraction in its first float: 1 open, 0 closed
    Together together;
    bool closing = false;
};

// How much of its room a row is drawn with this frame.
struct RoomShare {
    enum class Kind { None, Whole, Part } kind = Kind::None;
    float height = 0;    // visible px, for Part
    float fraction = 1;  // open fraction, for Part
};

// Where a carried thing was let go, for the Box that takes its place.
struct Landed {
    gui::Point origin;
    gui::Point velocity;  // px per second
};

struct Placement {
    NodeId id = 0;
    std::optional<NodeId> parent;
    motion::How layout;
    gui::Point origin;  // laid out, window px
    gui::Size size;
    std::optional<std::string> identity;
    std::optional<Landed> landed;
};

struct Place {
    gui::Point offset;
    gui::Size size;  // drawn size, never negative
    bool size_moving = false;
    bool moving = false;
};

// Aims a glide at a target unless it already heads there (within its threshold), or puts
// it there at once; gives its value now and whether it still moves.
std::pair<Point2, bool> retarget(Glide& glide, Point2 target, motion::How const& how, bool at_once, gui::Instant now);

}
