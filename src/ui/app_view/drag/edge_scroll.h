// edge_scroll: while something is carried, a scroll box of the app under the pointer
// scrolls when the pointer comes within 48 px of one of its edges, faster the nearer (at
// most 900 px a second at the edge), so a thing can be carried to a place out of sight.
// Only the innermost (smallest) scroll box under the pointer scrolls.
#pragma once

#include "ui/app_view/drag/board.h"

#include "gui/scroll.h"

#include <vector>

namespace zorv_ui::app_view::drag {

inline constexpr float edge_band = 48;       // px from an edge where scrolling starts
inline constexpr float edge_speed = 900;     // px per second at the edge itself
inline constexpr double longest_step = 0.1;  // s: a frame after a pause moves no further

// One frame of a view's edge scrolling over its scroll boxes (the view's last edge
// scroll is kept on the board). True when a box moved: the view draws again.
bool scroll_near_edges(Board& board, ViewId view, std::vector<gui::ScrollHandle> const& boxes, gui::Instant now);

}
