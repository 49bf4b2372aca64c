// kit_view: the kit gallery (every component in each state) in the light theme, or the
// dark one when the desktop asks for it, for a person or a screenshot to look at. The
// page's scroll offset is printed on standard output whenever it moved, as "gallery
// scroll: Y max M height H" (Y is 0 at the top, -M at the end; H is the view's height),
// and where keyboard focus is with the dialog's state whenever either changed, as "gallery
// focus: N [opener] dialog open|closed" (N is 0 without focus; "opener" marks the button
// that opens the dialog).
#pragma once

#include "app/start.h"

namespace zorv_mac::test_views {

zorv_core::Result<start::RootView> kit_view();

}
