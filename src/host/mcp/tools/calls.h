// calls: one MCP tools/call for one caller. The tool is found from its name, the caller's
// rights are checked, the tool runs, and the answer is a tool result (answered or refused,
// the refusals being meant for the model) or a JSON-RPC error (code -32602) for a name
// that names no tool or no reachable space.
#pragma once

#include "host/mcp/caller.h"

#include "core/json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace zorv_host::mcp::tools {

struct RpcError {
    std::int64_t code = -32602;
    std::string message;
    bool operator==(RpcError const&) const = default;
};

using Called = std::variant<zorv_core::json::Value, RpcError>;

Called call(Caller& caller, zorv_core::json::Value const& params);

// {"content": [{"type": "text", "text": compact}], "structuredContent": value, "isError": false}.
zorv_core::json::Value answered(zorv_core::json::Value value);
// {"content": [{"type": "text", "text": text}], "isError": true}.
zorv_core::json::Value refused(std::string_view text);

// The first `limit` characters of a text, or its first limit - 1 and "…" when it is longer.
std::string cut(std::string_view text, std::size_t limit = 120);

inline constexpr std::string_view only_reads =
    "This client only reads in tallowin. The person lets it change things in tallowin's Settings › MCP.";

}
