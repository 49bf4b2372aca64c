// start: the program's start-up. After the entry has let the process serve as the
// type-check worker, run() makes the application and, in its launch step, in this
// order: registers the application actions and their handlers, binds their keys, sets
// the menu bar, and opens the main window (1440 × 900, at least 1100 × 720, placed by
// the window manager) over the data root. Opening the window keeps failures in the
// root's log from then on, and holds the root's lock until run() returns: a second
// program on the same root fails there, before it opens anything in it. When the window
// cannot be made the failure is logged as "tallowin could not open its window" and the
// application quits.
#pragma once

#include "core/result.h"
#include "gui/window.h"

#include <functional>
#include <string>
#include <vector>

namespace zorv_mac::start {

// The main window's root: what it draws, and what takes the links opened with a later
// start of the program (without a taker they are dropped).
struct RootView {
    gui::RootRender render;
    std::function<void(std::vector<std::string>)> take_urls;
};

// Makes the root once the interface is ready, just before the window opens.
using RootViewFactory = std::function<zorv_core::Result<RootView>()>;

// Returns the process's exit status when the application has quit. The shipped program
// shows the placeholder; the test-views program passes the view it was asked for.
int run(int argc, char** argv);
int run(int argc, char** argv, RootViewFactory root_view);

}
