// asks: Codex's approval requests (running a command, changing files, more permissions,
// an MCP tool call asking through an elicitation) as the options offered to the person,
// the decision sent for each, and the fallback sent whenever the person's choice is not
// had. Pure functions of the request; an ask without options is answered at once with
// its fallback.
#pragma once

#include "agent/json.h"
#include "core/agent.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_agent::codex {

using json::Json;
using namespace zorv_core::agent;

struct Ask {
    std::vector<PermissionOption> options;
    std::vector<Json> decisions;  // one for each option
    Json request_id;              // Codex's id, unchanged
    Json fallback;

    // None for a method that is no approval request.
    static std::optional<Ask> of(std::string const& method, Json request_id, Json const& params);
    Json answer(std::string const& option) const;
};

using Choice = std::pair<PermissionOption, Json>;
Choice choice(std::string id, std::string label, PermissionKind kind, Json decision);
Json elicitation(std::string const& action, Json meta);
Json permission_choices(Json const& granted, std::string const& scope, bool strict);
Json not_granted();
std::vector<Json> decisions(Json const& params, bool network, bool permissions);
std::vector<Choice> command_choices(std::vector<Json> const& decisions, bool network, bool permissions);
std::string command_prefix(Json const& words);
std::string quoted(std::string const& word);

}
