// editor_view: a rich text editor on a grey band a screenshot can find, so a test can type
// into it through the window's input method. Each change the editor reports is printed on
// standard output as "editor N: TEXT", N counting the reports from 1, and each change of
// the text an input method is composing as "marked: TEXT" (empty once it ended).
#pragma once

#include "app/start.h"

namespace zorv_mac::test_views {

zorv_core::Result<start::RootView> editor_view();

}
