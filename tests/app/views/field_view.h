// field_view: the program's text field on a grey band a screenshot can find, so a test
// can type into it, select all, copy, and read the desktop's clipboard back. Each change of
// its text is printed on standard output as "field: TEXT".
#pragma once

#include "app/start.h"

namespace zorv_mac::test_views {

zorv_core::Result<start::RootView> field_view();

}
