// connection: reading whole requests from one accepted socket, through a buffer of 8 KiB
// whose bytes read ahead stay for the next request, so pipelined requests come in order.
#pragma once

#include "host/mcp/http.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace zorv_host::mcp::http {

// A request read whole, and whether the connection stays after its answer.
struct Served {
    Request request;
    bool keep_alive = true;
};
// The server answers this status itself, without a body, and closes.
struct Refused {
    std::uint16_t status = 400;
};
// Nothing of a request came before the input ended or the wait ran out: close quietly.
struct Quiet {};

using Reading = std::variant<Served, Refused, Quiet>;

class Connection {
public:
    // Told true when the connection starts waiting for the first byte of a request, and
    // false when that byte comes.
    using Waiting = std::function<void(bool)>;

    // Does not own `socket`.
    Connection(int socket, std::chrono::milliseconds read_timeout, Waiting waiting = {});

    Reading read_request();

private:
    enum class Fill { Got, TimedOut, Ended, Failed };
    // Reads what the socket has into the buffer, waiting until `deadline` at most.
    Fill fill(std::chrono::steady_clock::time_point deadline);
    std::chrono::steady_clock::time_point next_deadline() const;
    std::variant<std::string, Refused> read_body(std::uint64_t length);

    void tell_waiting(bool waiting) {
        if (m_waiting)
            m_waiting(waiting);
    }

    int m_socket;
    std::chrono::milliseconds m_read_timeout;
    Waiting m_waiting;
    std::string m_buffer;
    std::size_t m_start = 0;  // the first byte of m_buffer not yet taken
    // The whole of one request must come before this, once its first byte has come.
    std::chrono::steady_clock::time_point m_request_deadline;
    bool m_request_started = false;
};

}
