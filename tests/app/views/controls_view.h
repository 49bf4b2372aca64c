// controls_view: one form control of each kind, each holding the value a person gave it
// (a check box, a switch, a segmented control, a select, a slider and a colour well), for
// a screen reader's view of their roles and states.
#pragma once

#include "app/start.h"

namespace zorv_mac::test_views {

zorv_core::Result<start::RootView> controls_view();

}
