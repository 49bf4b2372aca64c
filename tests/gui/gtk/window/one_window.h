// Runs a test program of the GTK host: one window of the size and root given, under the
// application id given, until the window is closed. Gives the process's exit status; a
// failure to start is said on stderr.
#pragma once

#include "gui/gtk/host.h"

#include <iostream>

namespace zorv_test {

inline int run_one_window(char const* application_id, gui::gtk::WindowSpec spec, gui::RootRender root, int argc, char** argv) {
    gui::gtk::LaunchOptions options;
    options.application_id = application_id;
    options.launch = [spec = std::move(spec), root = std::move(root)](gui::gtk::Host& host) -> zorv_core::Result<void> {
        auto opened = host.open_window(spec, root);
        if (!opened)
            return zorv_core::make_unexpected(opened.error());
        return {};
    };
    auto status = gui::gtk::run(std::move(options), argc, argv);
    if (!status) {
        std::cerr << status.error().to_string() << "\n";
        return 1;
    }
    return *status;
}

}
