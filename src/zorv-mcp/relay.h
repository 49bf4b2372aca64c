// relay: what the bridge writes for one message, from the message's id and what the
// server answered. Requests (objects with "method" and "id") always get one line; anything
// else gets the server's 200 answer or nothing.
#pragma once

#include "core/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv_mcp::relay {

inline constexpr std::string_view not_answering =
    "tallowin isn't answering on this computer: open tallowin, and allow this client in its Settings › MCP.";
inline constexpr std::string_view unknown_client =
    "tallowin doesn't know this client: allow it in tallowin's Settings › MCP and give this command the token it "
    "shows as ZORV_MCP_TOKEN.";

// A copy of the "id" of a request: a JSON object with both "method" and "id".
std::optional<zorv_core::json::Value> request_id(std::string_view line);

// What the server answered to one POST.
struct Posted {
    long status = 0;
    std::string body;
    bool whole = true;  // the body came to its end
};

// The line to write (without its newline), or nothing. `posted` is absent when the request
// could not be sent or no answer came.
std::optional<std::string> output_for(std::optional<zorv_core::json::Value> const& id, std::optional<Posted> const& posted);

}
