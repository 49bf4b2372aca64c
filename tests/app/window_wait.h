// window_wait: how a test of the headless window waits for what the work on the pools
// brings back to the window's loop: the window is drawn again and its loop run until
// `done` holds, `tries` times 10 ms apart at the most; false when it never held.
#pragma once

#include "gui/headless/host.h"

#include <chrono>
#include <functional>
#include <thread>

namespace zorv_test {

inline bool redraw_until(gui::headless::TestWindow& window, std::function<bool()> const& done, int tries) {
    for (int i = 0; i < tries; ++i) {
        window.window().refresh();
        window.run_until_idle();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}
