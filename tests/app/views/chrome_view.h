// chrome_view: the window's shell over three spaces kept in memory (Home, Work, Family), in
// the sidebar layout and signed in, for dragging its space tiles through the X server.
// It prints "bounds space-<id> X Y W H" for each tile whenever the tiles moved and "order
// A B C" whenever a drop kept a new order of the spaces.
#pragma once

#include "app/start.h"

namespace zorv_mac::test_views {

zorv_core::Result<start::RootView> chrome_view();

}
