/*
 * Builds the JSON messages and writes them to the wire, handing a failed write back to the caller.
 * call sends through request and then reads the wire itself until the answer with its id arrives,
 * so nothing else may read the wire meanwhile.
 */
#include "agent/codex/rpc.h"

namespace zorv_agent::codex {

net::awaitable<std::variant<std::uint64_t, std::error_code>> Rpc::request(std::string_view method, Json params) {
    // The number is used up even when the write fails, so no id is sent twice.
    auto id = ++m_last_id;
    Json message{{"id", id}, {"method", method}, {"params", std::move(params)}};
    if (auto failed = co_await m_wire.send(message))
        co_return failed;
    co_return id;
}

net::awaitable<Outcome> Rpc::call(std::string_view method, Json params) {
    auto sent = co_await request(method, std::move(params));
    if (std::holds_alternative<std::error_code>(sent))
        co_return Unreachable{};
    auto id = std::get<std::uint64_t>(sent);
    for (;;) {
        auto message = co_await m_wire.next();
        if (!message)
            co_return Unreachable{};
        auto const* has_id = json::member(*message, "id");
        // Tested before the id, because the agent numbers its own requests and one of them may
        // carry the same number as ours.
        if (json::member(*message, "method")) {
            if (has_id && co_await refuse(*has_id))
                co_return Unreachable{};
            continue;
        }
        // An answer to some other request is skipped, not kept.
        if (json::unsigned_at(*message, "id") != id)
            continue;
        if (auto const* error = json::member(*message, "error"))
            co_return Refused{*error};
        co_return Answered{json::copy_or_null(*message, "result")};
    }
}

net::awaitable<std::error_code> Rpc::notify(std::string_view method) {
    Json message{{"method", method}};
    co_return co_await m_wire.send(message);
}

net::awaitable<std::error_code> Rpc::respond(Json const& id, Json result) {
    Json message{{"id", id}, {"result", std::move(result)}};
    co_return co_await m_wire.send(message);
}

net::awaitable<std::error_code> Rpc::refuse(Json const& id) {
    Json message{{"id", id}, {"error", {{"code", -32601}, {"message", "tallowin doesn't answer this request."}}}};
    co_return co_await m_wire.send(message);
}

}
