// start: the program's start-up. After the entry has let the process serve as the
// type-check worker, run() makes the application and, in its launch step, in this
// order: registers the application actions and their handlers, binds their keys, sets
// the menu bar, and opens the main window (1440 × 900, at least 1100 × 720, centred by
// the window manager) over the data root. When the window cannot be made the failure
// is logged as "tallowin could not open its window" and the application quits.
#pragma once

namespace zorv_mac::start {

// Returns the process's exit status when the application has quit.
int run(int argc, char** argv);

}
