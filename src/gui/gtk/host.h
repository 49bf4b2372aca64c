// host: the real window host on GTK 4.
//
// run() makes a GtkApplication and runs its main loop until the application quits. The
// application is single instance over D-Bus: a second start with the same application
// id hands its URLs to the running one, whose open_urls callback gets them, and ends.
// The launch callback runs once on the UI thread in the primary instance; it opens the
// windows. The main loop drives the framework: foreground work and timers run from the
// GLib loop, frames are drawn on the window's frame clock when the window asked for
// one, and the display list is painted through Cairo into the window's drawing area.
//
// Nothing in this header names GTK: the program's entry includes it.
#pragma once

#include "gui/app.h"
#include "gui/window.h"

#include "core/result.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui::gtk {

class Host;

struct LaunchOptions {
    std::string application_id;  // the D-Bus name: one running program per id and session
    // Runs once when the platform has launched the application; an error (already
    // logged by the program) quits it with a failing exit status.
    std::function<zorv_core::Result<void>(Host&)> launch;
    // Each list of URLs opened with the application, on the UI thread.
    std::function<void(std::vector<std::string>, App&)> open_urls;
    // The text shaper of every window, asked for once as the application is made: one
    // readied beside GTK's start has its faces loaded already. Without it, a fresh
    // PangoShaper.
    std::function<std::shared_ptr<TextShaper>()> shaper;
};

struct WindowSpec {
    std::string title;
    Size size{1440, 900};
    Size min_size{};
};

struct Application;

// What the launch step and the program's services reach of the running application.
class Host {
public:
    explicit Host(Application& application) : m_application(application) {}
    App& app();
    // Opens a window showing the root render; fails when the platform refuses it.
    // `before_shown` runs once the window is made and before it is shown: a failure there
    // drops the window unshown and is given back.
    zorv_core::Result<WindowId> open_window(WindowSpec spec, RootRender root,
                                            std::function<zorv_core::Result<void>()> const& before_shown = {});
    // Minimises every window (the platform's hide).
    void hide();
    // Brings the main window to the front.
    void activate();

private:
    Application& m_application;
};

// Runs the application; returns the process's exit status, or an error when there is
// no display to open a window on.
zorv_core::Result<int> run(LaunchOptions options, int argc, char** argv);

}
