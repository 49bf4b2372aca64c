// session: the Codex adapter. It checks that the program is there and new enough, starts
// `codex app-server` in the conversation's folder, performs the JSON-RPC handshake, makes
// sure the person is signed in, starts (or resumes) a thread whose commands Codex's own
// reviewer approves when it agrees to, replies to the starter, runs the conversation,
// and last shuts the agent down.
//
// States: starting -> refused | abandoned (the stop signal fired: no reply, the process
// killed) | started -> conversing -> over -> shut down.
#pragma once

#include "agent/channel_asio.h"
#include "agent/json.h"
#include "agent/link.h"

#include <boost/asio/awaitable.hpp>

namespace zorv_agent::codex {

inline constexpr char const* minimum_version = "0.172.0";

boost::asio::awaitable<void> run(link::SessionPlan& plan, link::Words& words, link::Link& link,
                                 channel::Receiver<link::Command>& commands, channel::Receiver<channel::Unit>& stop);

json::Json thread_config(std::filesystem::path const& folder, std::optional<hub::OfferedMcp> const& offered);

}
