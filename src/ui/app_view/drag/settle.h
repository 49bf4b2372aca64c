// settle: the carry step each app view runs after its frame, for the carry it takes part
// in: lifted from one of its boxes, dropped into one of its containers, or dropped from
// outside into one of them.
#pragma once

#include "ui/app_view/drag/board.h"
#include "ui/app_view/tree.h"

namespace zorv_ui::app_view::drag {

// Whether the app now draws the carried item where it put it: some node of the tree has
// the item's identity (its `layoutId`, else its item's id), and it is not the lifted box
// still sitting where it was lifted from.
bool holds_where_the_app_put_it(tree::Tree const& tree, Carry const& carry);

// One view's carry step. A dropped carry whose container (in this view) has its answer
// lands when the app accepted and keeps the item, else flies back; a carry lifted here
// ends when its box is gone, when the app holds the item elsewhere while it flies back,
// or when its ghost has come to rest at home. A landed item's ghost point and speed are
// kept in the board's landed map for the box that takes its place. True when the view
// must draw again: the ghost glides, the carry waits for its answer, or it just ended.
bool settle(Board& board, ViewId view, tree::Tree const& tree, gui::Instant now, bool reduce_motion);

}
