// carried: how the boxes of drop containers make way while something is carried: the
// children sliding apart to open a gap where it would land (and closing the gap it left),
// and the container growing by one item while the thing is over it.
#pragma once

#include "ui/app_view/drag/board.h"

#include "gui/geometry.h"

#include <cstddef>
#include <optional>

namespace zorv_ui::app_view::moves {

// Whether the children of the container slide for the carry under way: a carry that is
// not flying back, over a registered container that is neither a grid nor lands on a line.
bool slides(drag::Board const& board, drag::Key container);

// How far the child at `index` of the container moves aside; `carried_at` is where the
// carried thing sits among the container's children, when it is one of them.
std::optional<gui::Point> slide_of(drag::Board const& board, drag::Key container, std::size_t index,
                                   std::optional<std::size_t> carried_at);

// How much the container grows (one item while the thing is over it) or shrinks (one item
// when the thing was lifted from it and is elsewhere).
gui::Size growth_of(drag::Board const& board, drag::Key container, bool carried_here);

}
