// session: the Claude Code adapter. It checks that the program is there, new enough and
// signed in; starts it speaking stream JSON with its permission questions on the same
// channel; sends `initialize` (which hands over the offered MCP server); resumes the kept
// session or starts one under an id of our own making; replies to the starter; runs the
// conversation; and last shuts the agent down.
//
// States: starting -> refused (a StartError reply) | given up (the stop signal fired: no
// reply, whatever was spawned is killed) | started -> conversing -> over -> shut down.
#pragma once

#include "agent/channel_asio.h"
#include "agent/json.h"
#include "agent/link.h"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <string>
#include <vector>

namespace zorv_agent::claude {

inline constexpr char const* minimum_version = "2.1.331";

boost::asio::awaitable<void> run(link::SessionPlan& plan, link::Words& words, link::Link& link,
                                 channel::Receiver<link::Command>& commands, channel::Receiver<channel::Unit>& stop);

enum class SignedIn { Yes, No, Unknown };
SignedIn signed_in_from(std::optional<std::string> const& output);

std::vector<std::string> speaking(command::AgentCommand const& command, std::string const& session, bool resumed,
                                  std::optional<std::string> const& server);
json::Json servers(std::optional<hub::OfferedMcp> const& offered);
// A random version 4 UUID in its 36-character form, or nothing when the random source fails.
std::optional<std::string> new_session_id();

}
