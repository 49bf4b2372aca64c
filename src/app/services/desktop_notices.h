// desktop_notices: notices shown by the desktop's notification server over the session
// bus (org.freedesktop.Notifications). A click on a notice posted in this run ("default"
// action) puts its space and app on the clicks queue; ids of other programs, or of an
// earlier run, are ignored. Signals arrive on the main context, so clicks are heard while
// the program's main loop runs.
//
// Notifications need no permission here: `request` answers whether a notification server
// is on the bus. No call waits for the server: its answers come on the main context, so a
// slow or hung server never holds the window. Without a session bus nothing is shown and
// nothing fails.
#pragma once

#include "app/notices.h"

#include <memory>

namespace zorv_mac::services {

std::shared_ptr<notices::Notices> desktop_notices();

// Runs the signal handlers that are due on the main context without waiting, for tests and
// for loops that do not run the main loop; answers whether any ran.
bool dispatch_pending();

}
