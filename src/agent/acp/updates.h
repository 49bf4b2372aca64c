// updates: what an agent reports over the Agent Client Protocol, as events. Every tool call
// of the session is remembered, so an update reports only what changed, and a permission
// request about a known tool call shows the tool's kind, files and title even when the
// request leaves them out. Entries are added or replaced, never removed.
#pragma once

#include "agent/json.h"
#include "core/agent.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_agent::acp {

using json::Json;
using namespace zorv_core::agent;

struct Tool {
    std::string title;
    std::vector<std::string> paths;
    ToolStatus status = ToolStatus::Pending;
    ToolKind kind = ToolKind::Other;
};

class Updates {
public:
    // One session update (the "update" of a `session/update` notification).
    std::optional<AgentEvent> event(Json const& update);
    AgentEvent remember(std::string const& id, Tool tool);
    std::pair<ToolKind, std::vector<std::string>> permission_tool(Json const& tool_call) const;
    std::string permission_title(Json const& tool_call) const;

private:
    Tool const* kept(Json const& tool_call) const;
    std::map<std::string, Tool> m_tools;
};

std::optional<std::string> text(Json const& chunk);
std::vector<std::string> paths(Json const& locations);
std::vector<PermissionOption> permission_options(Json const& options);
ToolKind kind_of(Json const* kind);
ToolStatus status_of(Json const* status);

}
