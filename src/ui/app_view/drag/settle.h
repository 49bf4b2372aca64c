// settle: the carry step each app view runs after its frame, for the carry it takes part
// in: lifted from one of its boxes, or dropped from outside into one of its containers.
#pragma once

#include "ui/app_view/drag/board.h"

#include <functional>

namespace zorv_ui::app_view::drag {

// Ends the carry once it has settled: landed (accepted), flown back, its source box gone
// (`holds` tells whether the view's tree still holds a node), or its wait for an answer
// over. True when the view must draw again: the carry waits for its answer, or it has
// just ended (its landing marks go).
bool settle(Board& board, ViewId view, std::function<bool(NodeId)> const& holds, gui::Instant now);

}
