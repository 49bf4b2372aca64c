// ghost: the look of the carried copy of a box (drawn by Drawing::ghost in ghost.cpp),
// and how it and the landing line are placed above the window.
#pragma once

#include "core/json.h"
#include "core/tree.h"

#include "gui/element.h"

#include <limits>

namespace zorv_ui::app_view::drag {

// The node id the ghost's look is kept under in the view's motions: no app node has it.
inline constexpr zorv_core::tree::NodeId ghost_node = std::numeric_limits<zorv_core::tree::NodeId>::max();

// The ghost's props: the box's own without its handlers and its carry, motion and layout
// tracking props, animated to the lift look (the `lift` prop, else the lifted shadow)
// while carried and back to the box's own look once let go, entering from the box's own
// values of the keys the lift look names.
zorv_core::json::Object ghost_props(zorv_core::tree::Props const& own, bool carrying);
// How much the ghost grows while carried: the lift look's `scale` kept within 0.9 to 1.2,
// less 1; 0 once let go or without a scale.
float ghost_growth(zorv_core::tree::Props const& own, bool carrying);

// A box laid out at the corner of the box around it and drawn with its top-left corner
// at a window point, above the window's other elements (deferred with the priority): how
// the ghost and the landing line are placed.
gui::Div above_at(gui::Point at, int priority);

}
