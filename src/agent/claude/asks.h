// asks: Claude Code's permission questions (`can_use_tool` control requests) as the
// answers offered to the person: always "Yes" and "No", and between them, when Claude
// Code's suggestions allow it, an "always" answer whose label says what would be allowed
// from then on. An Ask makes the answer object sent back for a choice or a withdrawal.
// Plain logic over JSON values; nothing here fails.
#pragma once

#include "agent/json.h"
#include "core/agent.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorv_agent::claude {

using json::Json;
using namespace zorv_core::agent;

struct Ask {
    std::vector<PermissionOption> options;
    Json request_id;   // as received
    Json input;        // the request's input, or null
    Json tool_use_id;  // or null
    std::optional<Json> updates;  // what the "always" answer sends; only with that option

    static Ask of(Json request_id, Json const& request, std::filesystem::path const& folder);
    Json answer(std::string const& option) const;
    Json withdrawn() const;
};

std::optional<ShellCommand> command_asked(ToolKind kind, Json const& request);

std::optional<std::string> file_label(Json const& suggestions, std::optional<std::string> const& path, bool edit,
                                      std::filesystem::path const& folder);
std::optional<std::string> shell_label(Json const& suggestions, std::string const& tool);
Json local_rule(std::string const& tool, std::optional<std::string> const& content);
std::string shown_paths(std::vector<std::string> const& paths);
std::string listed(std::vector<std::string> const& items);
std::optional<std::string> url_host(std::string const& url);

}
