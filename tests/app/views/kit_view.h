// kit_view: the kit gallery (every component in each state) in the light theme, or the
// dark one when the desktop asks for it, for a person or a screenshot to look at.
#pragma once

#include "app/start.h"

namespace zorv_mac::test_views {

zorv_core::Result<start::RootView> kit_view();

}
