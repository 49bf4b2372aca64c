// typing_view: the view of the window smoke test's typing steps. A field takes focus on a
// click and text from the keyboard through the window's input handler (so through the
// input method); Backspace removes the last character through a key listener. What it
// holds is drawn in plain colours a screenshot can check: one dark cell per character, a
// swatch that turns green when the text reads "tallowin", and one that turns blue when a
// "tallowin:" URL reached the running program.
#pragma once

#include "app/start.h"

namespace zorv_mac::test_views {

zorv_core::Result<start::RootView> typing_view();

}
