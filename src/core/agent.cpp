/*
 * Maps agent kinds to their ids and display names by enumeration position, and an id back to its
 * kind by exact comparison.
 */
#include "core/agent.h"

namespace zorv_core::agent {

namespace {

// Must keep the order of AgentKind, since name() indexes by it.
constexpr std::array<std::string_view, 3> names{"Claude Code", "Codex", "Antigravity"};

}

std::string_view id(AgentKind kind) { return agent_kind_ids[static_cast<std::size_t>(kind)]; }
std::string_view name(AgentKind kind) { return names[static_cast<std::size_t>(kind)]; }

std::optional<AgentKind> kind_of_id(std::string_view text) {
    for (auto kind : agent_kinds) {
        if (id(kind) == text)
            return kind;
    }
    return std::nullopt;
}

}
