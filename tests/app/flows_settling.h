// flows_settling: how a test lets the work of the window's flows over a live state finish,
// as the program's two loops run it: a round runs the tasks ready on the blocking pool, then
// the write-backs they sent to the UI loop. Neither loop waits for more, so rounds repeat
// while the test says so (work from threads of their own arrives between them); then the
// window draws what they left.
#pragma once

#include "gui/headless/host.h"

#include <boost/asio/io_context.hpp>

namespace zorv_test {

// Runs rounds while `more()`, asked before each, says so; then draws `window`.
template<class More>
void settle_flows(boost::asio::io_context& pool, boost::asio::io_context& ui, gui::headless::TestWindow& window, More more) {
    while (more()) {
        pool.restart();
        pool.poll();
        ui.restart();
        ui.poll();
    }
    window.window().refresh();
    window.run_until_idle();
}

}
