/*
 * Writes JSON-RPC messages to the agent's wire and sorts what comes back into session messages,
 * answers and the end of the connection. Everything read passes through poll and classify, whether
 * call is waiting for one answer or the conversation polls for itself. classify may also write,
 * because it refuses requests nobody here serves. Session messages met while call waits go to the
 * queue, in order of arrival.
 */
#include "agent/acp/client.h"

namespace zorv_agent::acp {

net::awaitable<std::variant<std::uint64_t, std::error_code>> Client::request(std::string_view method, Json params) {
    // The number is used up even when the write fails, so ids run 0, 1, 2 and none is given twice.
    auto id = m_next_id++;
    Json message{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
    if (auto failed = co_await m_wire.send(message))
        co_return failed;
    co_return id;
}

net::awaitable<std::error_code> Client::notify(std::string_view method, Json params) {
    Json message{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
    co_return co_await m_wire.send(message);
}

net::awaitable<std::error_code> Client::respond(Json const& id, Json result) {
    Json message{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
    co_return co_await m_wire.send(message);
}

net::awaitable<std::error_code> Client::refuse(Json const& id) {
    Json refusal{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", -32601}, {"message", "Method not found"}}}};
    co_return co_await m_wire.send(refusal);
}

net::awaitable<std::optional<Client::Polled>> Client::classify(Json message) {
    auto method = json::text(message, "method");
    auto const* id = json::member(message, "id");
    if (method) {
        // The id is part of the match: a session/update with an id is refused as an unknown
        // request, and a session/request_permission without one is dropped.
        bool const for_session = (*method == "session/update" && !id) || (*method == "session/request_permission" && id);
        if (for_session)
            co_return SessionMessage{*method, json::copy_or_null(message, "params"), id ? std::optional<Json>(*id) : std::nullopt};
        // refuse gives an error code, so true here means the refusal could not be written.
        if (id && co_await refuse(*id))
            co_return Ended{};
        co_return std::nullopt;  // another notification: dropped
    }
    auto answer_id = json::unsigned_at(message, "id");
    if (!answer_id)
        co_return std::nullopt;
    if (auto const* error = json::member(message, "error")) {
        std::optional<std::int64_t> code;
        // A code that is not an integer is left out, but the whole error object is still kept.
        if (auto const* given = json::member(*error, "code"); given && given->is_number_integer())
            code = given->get<std::int64_t>();
        co_return Answer{*answer_id, ErrorAnswer{code, *error}};
    }
    co_return Answer{*answer_id, Answered{json::copy_or_null(message, "result")}};
}

net::awaitable<std::optional<Client::Polled>> Client::poll() {
    while (auto line = m_wire.poll()) {
        if (std::holds_alternative<wire::Ended>(*line))
            co_return Ended{};
        if (auto polled = co_await classify(std::move(std::get<Json>(*line))))
            co_return polled;
    }
    co_return std::nullopt;
}

net::awaitable<Outcome> Client::call(std::string_view method, Json params) {
    auto sent = co_await request(method, std::move(params));
    if (std::holds_alternative<std::error_code>(sent))
        co_return Ended{};
    auto id = std::get<std::uint64_t>(sent);
    for (;;) {
        auto polled = co_await poll();
        if (!polled) {
            co_await m_wire.fill();
            continue;
        }
        if (std::holds_alternative<Ended>(*polled))
            co_return Ended{};
        if (auto* message = std::get_if<SessionMessage>(&*polled)) {
            m_queued.push_back(std::move(*message));
            continue;
        }
        auto& answer = std::get<Answer>(*polled);
        // An answer with another id is dropped and the wait goes on.
        if (answer.id == id)
            co_return std::move(answer.outcome);
    }
}

}
