/*
 * Picks the id out of a client's request and turns the server's answer into the line to write
 * back. A whole 200 body passes through unchanged and a 202 writes nothing; for other outcomes
 * output_for builds a JSON-RPC error under the id that request_id found.
 */
#include "zorv-mcp/relay.h"

#include "core/json/read.h"

namespace zorv_mcp::relay {

namespace json = zorv_core::json;

std::optional<json::Value> request_id(std::string_view line) {
    auto value = json::parse(line);
    if (!value || !value->object())
        return std::nullopt;
    auto const* object = value->object();
    auto const* id = object->find("id");
    if (!id || !object->find("method"))
        return std::nullopt;
    return *id;
}

namespace {

// A 403 with the body {"error":"x"} gives "x"; a body that isn't JSON, or whose "error" is no
// string, gives the general text.
std::string error_text(Posted const& posted) {
    if (posted.status == 401)
        return std::string(unknown_client);
    if (auto value = json::parse(posted.body); value && value->object())
        if (auto const* error = value->object()->find("error"); error && error->string())
            return *error->string();
    return std::string(not_answering);
}

}

std::optional<std::string> output_for(std::optional<json::Value> const& id, std::optional<Posted> const& posted) {
    std::string error;
    if (!posted) {
        error = not_answering;
    } else if (posted->status == 200 && posted->whole) {
        return posted->body;
    } else if (posted->status == 202) {
        return std::nullopt;
    } else if (posted->status == 200) {
        // An answer that broke off is no answer: the client still hears about its request.
        error = not_answering;
    } else {
        error = error_text(*posted);
    }
    // Without an id there is no request to answer, so the failure goes unsaid.
    if (!id)
        return std::nullopt;
    return json::compact(json::Object{}
                             .add("jsonrpc", "2.0")
                             .add("id", *id)
                             .add("error", json::Object{}.add("code", -32000).add("message", error)));
}

}
