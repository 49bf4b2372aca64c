/*
 * Builds the plain start record of a session, and joins two hub tasks, agent detection and tool
 * lookup, into one answer. `detect_agents` starts both; the Detection it returns is then awaited
 * in a coroutine or waited for with a time limit.
 */
#include "app/agents.h"

#include <string>

namespace zorv_mac::agents {

hub::SessionStart session_start(zorv_core::agent::AgentKind kind, std::filesystem::path const& folder) {
    hub::SessionStart start;
    start.folder = folder;
    start.agent = kind;
    return start;
}

boost::asio::awaitable<std::optional<Found>> Detection::wait() {
    auto agents = co_await m_agents.wait();
    // Both tasks are already under way, so waiting in turn takes only as long as the slower one.
    auto tools = co_await m_tools.wait();
    if (!agents || !tools)
        co_return std::nullopt;
    co_return Found{std::move(*agents), std::move(*tools)};
}

std::optional<Found> Detection::wait_for(std::chrono::milliseconds limit) {
    auto const deadline = std::chrono::steady_clock::now() + limit;
    auto agents = m_agents.wait_for(limit);
    if (!agents)
        return std::nullopt;
    auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Both waits share one limit: of 1000 ms, agents that took 700 leave 300 for the tools. An
    // overrun counts as 0, not as a negative wait.
    auto tools = m_tools.wait_for(std::max(left, std::chrono::milliseconds(0)));
    if (!tools)
        return std::nullopt;
    return Found{std::move(*agents), std::move(*tools)};
}

Detection detect_agents(hub::AgentHub const& hub) {
    hub.read_path_again();
    std::vector<std::string> names(tool_names.begin(), tool_names.end());
    return Detection(hub.detect(), hub.find_tools(std::move(names)));
}

}
