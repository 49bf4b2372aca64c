// client: our client of the Agent Client Protocol (JSON-RPC 2.0, one JSON object a line on
// the agent's standard input and output). It numbers requests, pairs answers with them,
// keeps the messages of the one session of the connection (its `session/update`
// notifications and `session/request_permission` requests) for that session, and answers
// every other request with -32601, since the client declares no other capability.
//
// Reading happens in two ways that never overlap: `call` (during the start) waits for one
// answer and queues the session's messages meanwhile; afterwards the conversation takes
// the queued messages first, then `poll`s the wire itself.
#pragma once

#include "agent/json.h"
#include "agent/wire.h"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

namespace zorv_agent::acp {

namespace net = boost::asio;  // <boost/asio/...>
using json::Json;

struct Answered {
    Json result;
};
struct ErrorAnswer {
    std::optional<std::int64_t> code;
    Json error;
};
// The agent's side of the connection closed (or a write to it failed): the "output has
// ended" failure.
struct Ended {};
using Outcome = std::variant<Answered, ErrorAnswer, Ended>;

// A message of the agent for the session: a notification, or a request with its id.
struct SessionMessage {
    std::string method;
    Json params;
    std::optional<Json> id;
};
// An answer to one of our requests.
struct Answer {
    std::uint64_t id = 0;
    Outcome outcome;
};

class Client {
public:
    explicit Client(wire::Wire wire) : m_wire(std::move(wire)) {}

    net::awaitable<std::variant<std::uint64_t, std::error_code>> request(std::string_view method, Json params);
    net::awaitable<Outcome> call(std::string_view method, Json params);
    net::awaitable<std::error_code> notify(std::string_view method, Json params);
    net::awaitable<std::error_code> respond(Json const& id, Json result);
    // The answer to a request the client does not serve: -32601, "Method not found".
    net::awaitable<std::error_code> refuse(Json const& id);

    // The session's messages queued while a call waited.
    std::deque<SessionMessage>& queued() { return m_queued; }
    // Drops what the library delivered to the session already, without waiting for more.
    void drain() { m_queued.clear(); }

    // What the buffered lines bring next: a session message, an answer, or Ended; nothing
    // when more bytes are needed. Lines handled here (refused requests, other
    // notifications) are passed over.
    using Polled = std::variant<SessionMessage, Answer, Ended>;
    net::awaitable<std::optional<Polled>> poll();
    wire::Wire& wire() { return m_wire; }

private:
    net::awaitable<std::optional<Polled>> classify(Json message);

    wire::Wire m_wire;
    std::uint64_t m_next_id = 0;
    std::deque<SessionMessage> m_queued;
};

}
