// agents: what the window asks of the agent hub through this computer's bundle: the start
// record of an agent session in a folder, and the detection of the coding agents and the
// tools the settings list.
#pragma once

#include "agent/hub.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_mac::agents {

namespace hub = zorv_agent::hub;

// The tools looked for, in the order the settings list them.
inline constexpr std::array<std::string_view, 9> tool_names{"claude", "codex", "agy", "gh", "git", "docker", "node", "bun", "ffmpeg"};

// A session of the kind's usual command in the folder: nothing to resume, no folder of its
// own for the agent's settings, no MCP server offered.
hub::SessionStart session_start(zorv_core::agent::AgentKind kind, std::filesystem::path const& folder);

struct Found {
    std::vector<hub::Detected> agents;
    std::vector<hub::FoundTool> tools;
};

// Detection and the tool lookup running together on the hub; one result once both are
// done. Dropping it cancels both.
class Detection {
public:
    Detection(hub::Task<std::vector<hub::Detected>> agents, hub::Task<std::vector<hub::FoundTool>> tools)
        : m_agents(std::move(agents)), m_tools(std::move(tools)) {}

    // Nothing when the hub dropped either (it ended first).
    boost::asio::awaitable<std::optional<Found>> wait();
    // Blocking, for callers outside any executor: nothing when `limit` passed first.
    std::optional<Found> wait_for(std::chrono::milliseconds limit);

private:
    hub::Task<std::vector<hub::Detected>> m_agents;
    hub::Task<std::vector<hub::FoundTool>> m_tools;
};

// Forgets the search path the hub learned (an agent installed since is found), then starts
// detection and the tool lookup.
Detection detect_agents(hub::AgentHub const& hub);

}
