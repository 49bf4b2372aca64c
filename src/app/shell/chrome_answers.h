// chrome_answers: the chrome's asks that the live state answers at once on the UI thread:
// keeping a new order of spaces or apps, then rereading the spaces so that the window
// shows the order that was kept.
#pragma once

#include "app/live/live.h"
#include "app/shell/shell.h"

namespace zorv_mac::shell::chrome {

// True when the ask was answered here.
bool answer(Ask const& asked, live::Live& live, Shell& shell);

// The spaces read again into the shell (the lists then show what is kept).
void refresh_spaces(live::Live& live, Shell& shell);

}
