// field_view: a view for the window smoke test, shown instead of the placeholder when
// ZORV_TEST_VIEW is "field" (only tests set it): the program's text field on a grey
// band a screenshot can find, so a test can type into it, select all, copy, and read the
// desktop's clipboard back.
#pragma once

#include "gui/element.h"
#include "gui/window.h"

namespace zorv_mac {

gui::RootRender field_view();

}
