// start: the program's start-up. After the entry has let the process serve as the
// type-check worker, run() makes the opened-links channel and the application and, in its
// launch step, in this order: registers the application actions and their handlers, binds
// their keys, sets the menu bar, starts the interface (the shipped faces and the UI
// layer's bindings) and opens the main window; then brings it to the front and forwards
// the opened links to it as OpenLinks. When the interface cannot start or the window
// cannot open, the failure is logged as "tallowin could not open its window" and the
// application quits.
//
// The shipped program's root opens the live state over the data root (live/live.h) and
// starts the MCP server with it; the window shell (shell/shell.h) is the window's root.
//
// Opening the window, in this order: chooses the data root and keeps failures in its log
// from then on, takes the root's lock (held until run() returns: a second program on the
// same root fails there, before it opens anything in it), finds the program's own
// executable (in which the type check runs), gathers this computer's services, reads the
// support copy asked for, builds the root view and opens the window (1440 × 900, at least
// 1100 × 720, placed by the window manager).
#pragma once

#include "app/services/this_computer.h"

#include "core/result.h"
#include "gui/window.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::start {

inline constexpr char const* window_failure = "tallowin could not open its window";
inline constexpr char const* support_copy_failure = "the copy sent to support didn't open";

// What the opening of the window has gathered when the root view is built; the view
// takes what it keeps.
struct Opening {
    gui::App* app = nullptr;  // the application the window opens in
    std::filesystem::path root;
    std::filesystem::path executable;  // the type-check worker runs in it
    services::Mac computer;
    // The reference of a copy of a space sent to support, to open read-only at start.
    std::optional<std::string> support_copy;
    // Brings the window to the front (a clicked notice of one of its apps); none: left be.
    std::function<void()> bring_to_front;
};

// The main window's root: what it draws, and what takes the links opened with a later
// start of the program (without a taker, an OpenLinks finds no handler but the window's).
struct RootView {
    gui::RootRender render;
    std::function<void(std::vector<std::string>)> take_urls;
    // The rest of the root's making, on the UI thread once the window is made and before it
    // is shown, while the opening lasts: the window is dropped unshown when it fails. None:
    // the root is whole already.
    std::function<zorv_core::Result<void>()> finish = {};
};

// Makes the root once the interface is ready, just before the window opens.
using RootViewFactory = std::function<zorv_core::Result<RootView>(Opening&)>;

// The shipped program's root: the live state over the data root, with the MCP server, and
// the window shell over it.
zorv_core::Result<RootView> shell_root(Opening& opening);

// ZORV_SUPPORT_COPY as the window reads it: set, valid UTF-8 and not empty, taken as it is.
std::optional<std::string> support_copy_from(char const* value);

// The running executable, for the type-check worker.
zorv_core::Result<std::filesystem::path> own_executable();

// Returns the process's exit status when the application has quit. The shipped program
// shows the window shell; the test-views program passes the view it was asked for.
int run(int argc, char** argv);
int run(int argc, char** argv, RootViewFactory root_view);

}
