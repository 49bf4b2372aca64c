// pointing: how presses, moves, releases and wheel turns over an app's box become the
// app's pointer events, and how a box with `drag` follows the pointer along its axes.
//
// One Pointing per node outlives the frames: phase up -> pressed (a press) -> dragging
// (the pointer went more than 4 px from the press with the button held) -> up (the
// pressed button is released). Moves are coalesced: at most one move event per box is
// pending, sent at the next frame's start or before any other event of the box.
//
// The functions here decide and give back what to send; the live box wires them to the
// window's listeners (listeners.cpp).
#pragma once

#include "ui/app_view/pointer/samples.h"

#include "core/json.h"
#include "core/tree.h"

#include "gui/clock.h"
#include "gui/geometry.h"
#include "gui/input.h"

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zorv_ui::app_view::pointer {

using zorv_core::tree::NodeId;
using zorv_core::tree::UiEvent;

enum class Axis : std::uint8_t { None, Both, X, Y };

// Which pointer and drag events the app asked for (handler props holding JSON true).
struct Listens {
    bool press = false, pointer_down = false, pointer_move = false, pointer_up = false;
    bool pointer_enter = false, pointer_leave = false, wheel = false, drag_start = false, drag_end = false;
    Axis drag = Axis::None;

    static Listens read(zorv_core::tree::Props const& props);
    bool any() const;
};

enum class Phase : std::uint8_t { Up, Pressed, Dragging };

struct DragRecord {
    Samples samples;
    gui::Point origin;
    gui::Point offset;  // how far the box is drawn from its place
};

struct Pointing {
    std::optional<DragRecord> drag;
    std::optional<UiEvent> pending_move;
    gui::Point press_position;
    std::optional<gui::MouseButton> button;
    Phase phase = Phase::Up;
    bool hovered = false;
};

// The box the events are about, as drawn this frame.
struct Box {
    NodeId node = 0;
    gui::Bounds bounds;
    Listens listens;
    float scale = 1;  // the theme's scale: reported positions are divided by it
};

// What a listener must do after deciding: send these events in order, ask for a flush
// at the next frame, redraw, and hand a released drag to the box's motion.
struct Thrown {
    gui::Point offset;
    gui::Point velocity;  // px per second
};
struct Outcome {
    std::vector<UiEvent> send;
    bool flush_next_frame = false;
    bool redraw = false;
};
// Hands a released drag to the box's motion; gives back the offset to report.
using Throw = std::function<gui::Point(Thrown const&)>;

inline constexpr float drag_distance = 4;   // px from the press before a press becomes a drag

// v widened, times 100, rounded half away from zero, divided by 100.
double rounded(float v);
zorv_core::json::Value value(Box const& box, std::optional<gui::MouseButton> button, gui::Modifiers keys, gui::Point at);
zorv_core::json::Value wheel_value(Box const& box, gui::ScrollWheelEvent const& e, float line_height);
zorv_core::json::Value drag_end_value(gui::Point offset, gui::Point velocity);

std::optional<UiEvent> take_move(Pointing& pointing);
Outcome pressed(Pointing& pointing, Box const& box, gui::MouseDownEvent const& e);
Outcome moved(Pointing& pointing, Box const& box, gui::MouseMoveEvent const& e, gui::Instant now);
Outcome released(Pointing& pointing, Box const& box, gui::MouseUpEvent const& e, Throw const& to_motion);
Outcome scrolled(Pointing& pointing, Box const& box, gui::ScrollWheelEvent const& e, float line_height);

}
