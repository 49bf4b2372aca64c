// chat_live: Chat's controller joined to the live state: its loops are made by the live
// state and run on strands of the background executor (their blocking space work goes to
// the live state's pool), records are read from the space's folder, and an idle loop
// rereads the spaces into the shell.
#pragma once

#include "app/shell/chat_controller.h"

#include <boost/asio/any_io_executor.hpp>

#include <functional>

namespace gui {
class App;
}
namespace zorv_mac::live {
class Live;
}

namespace zorv_mac::shell::chat {

struct LiveChat {
    // The live state and the shell while they last; none once the window goes.
    std::function<live::Live*()> live;
    std::function<Shell*()> shell;
    boost::asio::any_io_executor background;  // each loop gets a strand of it
    boost::asio::any_io_executor ui;          // where the snapshots are folded in
    gui::App* app = nullptr;                  // whose clipboard the composer pastes from
};

Around live_around(LiveChat reach);

}
