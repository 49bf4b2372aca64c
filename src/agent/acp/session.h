// session: the adapter of agents spoken to over the Agent Client Protocol. It starts the
// agent, performs `initialize`, continues the kept session when the agent can (resume,
// else load with the replay dropped) or opens a new one, moves it into the agent's Auto
// mode when there is one, replies to the starter, and runs the conversation.
//
// States: starting (the stop signal watched) -> refused | abandoned | started ->
// conversing -> over -> shut down.
#pragma once

#include "agent/channel_asio.h"
#include "agent/json.h"
#include "agent/link.h"

#include <boost/asio/awaitable.hpp>

namespace zorv_agent::acp {

boost::asio::awaitable<void> run(link::SessionPlan& plan, link::Words& words, link::Link& link,
                                 channel::Receiver<link::Command>& commands, channel::Receiver<channel::Unit>& stop);

// The MCP server list given to every session request: the HTTP server when the agent
// connects over HTTP, else the stdio bridge.
json::Json servers_taken(std::optional<hub::OfferedMcp> const& offered, json::Json const& capabilities);

}
