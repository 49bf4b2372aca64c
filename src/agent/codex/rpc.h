// rpc: the JSON-RPC client of a Codex app-server session. Codex's dialect writes no
// "jsonrpc" member. Requests are numbered from 1 by one counter; `call` waits for the
// answer of its request (used only while a session starts), refusing every request of the
// agent that arrives meanwhile and dropping its notifications. After the start the
// conversation reads the wire itself and uses Rpc only to write.
#pragma once

#include "agent/json.h"
#include "agent/wire.h"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <string>
#include <system_error>
#include <variant>

namespace zorv_agent::codex {

namespace net = boost::asio;  // <boost/asio/...>
using json::Json;

struct Answered {
    Json result;
};
struct Refused {
    Json error;  // as received
};
struct Unreachable {};  // a failed write or the end of the agent's output
using Outcome = std::variant<Answered, Refused, Unreachable>;

class Rpc {
public:
    explicit Rpc(wire::Wire wire) : m_wire(std::move(wire)) {}

    // The id used, or the write's failure.
    net::awaitable<std::variant<std::uint64_t, std::error_code>> request(std::string_view method, Json params);
    net::awaitable<Outcome> call(std::string_view method, Json params);
    net::awaitable<std::error_code> notify(std::string_view method);
    net::awaitable<std::error_code> respond(Json const& id, Json result);
    net::awaitable<std::error_code> refuse(Json const& id);

    wire::Wire& wire() { return m_wire; }

private:
    wire::Wire m_wire;
    std::uint64_t m_last_id = 0;
};

}
