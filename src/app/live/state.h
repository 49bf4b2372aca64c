// state: what a Live holds, and the few helpers its files share. Only src/app/live/*.cpp
// include it; everything else reaches the live state through controller.h or live.h. The
// agent hub is held by pointer, so that only the units that start it or its sessions read
// its header.
#pragma once

#include "app/live/calls.h"
#include "app/live/open_loops.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_mac::live {

struct Live::State {
    std::shared_ptr<zorv_host::Host> host;
    std::unique_ptr<zorv_agent::hub::AgentHub> agents;  // never null once open
    Mac mac;
    preferences::Preferences preferences;
    std::shared_ptr<zorv_host::mcp::McpServer> mcp_server;  // none until the window keeps one
    std::optional<mcp_model::Setup> mcp_setup;              // the client just allowed
    mcp::Asking asking;
    std::shared_ptr<zorv_host::mcp::ChatMcp> chat_mcp;
    Pool pool;
    std::shared_ptr<cloud::Client> cloud;
    std::shared_ptr<chat_loop::conversations::Store> chats;
    std::shared_ptr<OpenLoops> loops;
    std::chrono::milliseconds approval_wait{};
    std::optional<std::string> settings_trouble;  // what opening found wrong with the settings file
    // Whether the window asked for the checker once its first frame was drawn: from then on a
    // chosen space's support files are written on the pool ahead of its first turn.
    bool checker_asked = false;
};

// The support files of a space's apps, written ahead of its first turn (on the pool; nobody
// waits: a failure is logged, and the turn writes them again and tells its own).
void write_generated_ahead(zorv_host::Host& host, std::string const& space_id);

std::string trimmed(std::string_view text);

// A cloud problem as an error: its own text, else the sentence of its kind.
zorv_core::Error error_of(cloud::Problem const& problem);

// The outermost phrase of an error, without its causes.
std::string outermost(zorv_core::Error const& error);

// The whole chain of an error, for a cloud problem that carries it.
cloud::Problem problem_of(zorv_core::Error const& error);

}
