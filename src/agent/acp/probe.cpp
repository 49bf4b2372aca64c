/*
 * Builds the initialize request and, for detection, sends it over a bare wire and reads until its
 * answer comes. No Client is involved, so messages are matched by hand and the agent's own
 * requests get no answer.
 */
#include "agent/acp/probe.h"

#include "agent/wire.h"
#include "core/program_version.h"

namespace zorv_agent::acp {

using json::Json;

Json initialize() {
    return Json{{"protocolVersion", 1},
                {"clientCapabilities",
                 {{"fs", {{"readTextFile", false}, {"writeTextFile", false}}},
                  {"terminal", false},
                  {"session", {{"notices", Json::object()}}},
                  {"auth", {{"terminal", false}}}}},
                {"clientInfo", {{"name", "tallowin"}, {"version", zorv_core::version::program_text()}}}};
}

boost::asio::awaitable<std::optional<bool>> offers_pictures(wire::Wire& wire) {
    Json request{{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", initialize()}};
    if (co_await wire.send(request))
        co_return std::nullopt;
    for (;;) {
        auto message = co_await wire.next();
        if (!message)
            co_return std::nullopt;
        // A message with a method is the agent's own request or notification, whose id could also
        // be 0.
        if (json::member(*message, "method"))
            continue;
        auto id = json::unsigned_at(*message, "id");
        if (!id || *id != 0)
            continue;
        if (json::member(*message, "error"))
            co_return std::nullopt;
        // A missing or non-boolean mark means false; nothing is kept for an exchange that failed.
        auto const* image = json::at(*message, {"result", "agentCapabilities", "promptCapabilities", "image"});
        co_return image && image->is_boolean() && image->get<bool>();
    }
}

}
