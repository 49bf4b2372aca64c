// http: the small HTTP/1.1 server both MCP endpoints answer on.
//
// It listens on 127.0.0.1 only and serves each connection on a thread of its own, one
// request after another: a request is read whole (head, then exactly Content-Length bytes
// of body) and handed to the endpoint's Answers, whose one Response is written back with a
// Content-Length. There is no TLS, no chunked coding, no 1xx answer and no event stream.
//
// Limits, all answered without a body and by closing the connection: a head over 32,768
// bytes (431), a body over 4 MiB (413), a transfer-encoding field (411), a malformed head,
// a bad Content-Length or a request cut off by the end of input (400), and a read that
// fails or times out after part of a request came (408). Every single read waits at most
// `read_timeout`, and the whole of one request, from its first byte, must arrive within it
// too, so a client that trickles a head or a body a byte at a time is dropped in time too.
// At most `max_connections` are served at once. A connection that only waits for a
// request gives way when they run short (Limits); when every one is busy with a request,
// one more is closed as soon as accepted.
//
// The server holds its Answers weakly: when the endpoint is gone, or its Listening was
// dropped, the next request read on a connection is answered 503 and the connection closes.
//
// States of a Listening: listening from listen() until it is dropped; dropping it sets the
// stop flag, wakes the accept thread with a connection of its own and joins it. Connection
// threads are not joined; each ends with its connection.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace zorv_host::mcp::http {

using Header = std::pair<std::string, std::string>;

inline constexpr std::size_t max_head_bytes = 32768;
inline constexpr std::size_t max_body_bytes = 4194304;
inline constexpr std::size_t max_fields = 64;

struct Request {
    std::string method;  // as sent, case kept
    std::string path;    // the request target as sent, query included
    // In the order received; names as sent, values decoded as UTF-8 (each invalid sequence
    // made U+FFFD) and trimmed of white space.
    std::vector<Header> headers;
    std::string body;  // exactly Content-Length bytes

    // The value of the first field of this name (ASCII case-insensitive), or null.
    std::string const* header(std::string_view name) const;
};

struct Response {
    std::uint16_t status = 200;
    std::vector<Header> headers;
    std::optional<std::string> body;  // JSON when present

    // The value written compactly as the body.
    static Response json(std::uint16_t status, zorv_core::json::Value const& value);
    // {"error": text}.
    static Response words(std::uint16_t status, std::string_view text);
    // No body, no headers.
    static Response bare(std::uint16_t status);
    Response with(std::string name, std::string value) &&;

    bool operator==(Response const&) const = default;
};

// The interface between the server and an endpoint; called from many connection threads
// at once.
class Answers {
public:
    virtual ~Answers();
    virtual Response answer(Request const& request) = 0;
};

struct Limits {
    std::chrono::milliseconds read_timeout = std::chrono::minutes(5);
    // Connections served at once; one more is closed as soon as it is accepted, so that a
    // local program cannot make the server start threads without bound.
    std::size_t max_connections = 256;
    // With more than three quarters of them taken, a connection waiting for a request
    // (none begun, or between requests) is closed after this long.
    std::chrono::milliseconds scarce_wait = std::chrono::seconds(5);
    // With all of them taken, a new connection takes the seat of the one that has waited
    // longest, once it has waited this long; while none has, it waits to be accepted.
    std::chrono::milliseconds give_way_after = std::chrono::milliseconds(500);
};

class Listening {
public:
    Listening(std::shared_ptr<std::atomic<bool>> stop, std::thread accept, std::uint16_t port);
    Listening(Listening const&) = delete;
    Listening& operator=(Listening const&) = delete;
    ~Listening();

    std::uint16_t port() const { return m_port; }

private:
    std::shared_ptr<std::atomic<bool>> m_stop;  // shared with the accept and connection threads
    std::thread m_accept;
    std::uint16_t m_port = 0;
};

// Binds 127.0.0.1:port (0 lets the system choose) and starts the accept thread "zorv-mcp".
// Fails with the error of binding, of reading the bound address or of starting the thread;
// the socket is closed on every failure.
zorv_core::Result<std::unique_ptr<Listening>> listen(std::uint16_t port, std::weak_ptr<Answers> answers,
                                                     Limits limits = {});

// "OK", "Not Found", ..., "Error" for a status the server has no phrase for.
std::string_view reason(std::uint16_t status);

// The status line and header fields of a response, ending with the empty line.
std::string head_of(Response const& response, bool keep_alive);

}
