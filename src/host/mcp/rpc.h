// rpc: JSON-RPC 2.0 over the POST bodies of the MCP endpoints, in the streamable HTTP
// transport's simplest form: each request is answered in the HTTP response as one JSON
// document, notifications get 202, and the server never sends anything unasked. Four
// methods: initialize, ping, tools/list and tools/call. No state is kept between messages.
#pragma once

#include "host/mcp/caller.h"
#include "host/mcp/http.h"

#include "core/json.h"

#include <optional>
#include <string_view>
#include <vector>

namespace zorv_host::mcp {

// 400 with a JSON-RPC error naming the versions spoken, when the request's
// MCP-Protocol-Version names another; nothing when it names one of them or is absent.
std::optional<http::Response> unsupported_version(http::Request const& request);

// The HTTP answer to one POST body.
http::Response answered(Caller& caller, std::string_view body);

namespace rpc {
// The answers to a batch, in the order of the elements that had one.
std::vector<zorv_core::json::Value> answer_all(Caller& caller, zorv_core::json::Array const& messages);
// The answer to one message; nothing for notifications and anything that is no request.
std::optional<zorv_core::json::Value> answer(Caller& caller, zorv_core::json::Value const& message);
}

}
