// http: the small HTTP/1.1 server of the local cloud service, on POSIX sockets.
//
// It binds a loopback address only (127.0.0.1 or ::1; anything else is refused before a
// socket is made) and serves each connection on a thread of its own, one request after
// another. A request's head is read first and shown to `admit`, which refuses it or says
// how long a body it may carry; only then is the body (exactly Content-Length bytes) read
// and the whole request handed to the handler. Its Response is written back with a
// Content-Length; a file's bytes are read and sent a piece at a time.
//
// Refused without reaching the handler, each closing the connection: a head over 32 KiB
// however it arrives (431), a malformed head, a Host field missing or repeated, a
// Content-Length that is not digits or differs from another (400), a transfer-encoding
// (411), a body over the admitted length (413), a Host field that does not name this
// server's address and port (421), an Origin field (403: no page of another site may call
// the service), a large body while `large_bodies` others are arriving (503).
//
// Slow or idle peers are let go: a head must be complete within `head_time` of its first
// byte (or of the connection), a kept-alive connection may wait `idle_time` for its next
// request, and a body must keep coming. At most `max_connections` are served at once
// (by default what the descriptor limit allows); a new one beyond that closes the one that
// has waited longest for a request, and an accept that fails for want of descriptors is
// retried after a pause instead of at once.
//
// With a TLS context, every connection is taken through TLS first (see tls.h) and the
// plain side of its relay is served here.
//
// A GET whose Upgrade field asks for "websocket" goes to the upgrade handler instead,
// with the connection's descriptor: it either answers with a status (the connection then
// closes) or takes the descriptor over.
#pragma once

#include "core/descriptor.h"
#include "core/http_head.h"
#include "core/json.h"
#include "core/result.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace zorv_devcloud::tls {
class Context;
}

namespace zorv_devcloud::http {

using zorv_core::http_head::Header;

inline constexpr std::size_t max_head_bytes = 32768;
inline constexpr std::size_t max_fields = 100;
// A body over this many bytes is large: only `large_bodies` of them arrive at once.
inline constexpr std::size_t large_body_bytes = 1024 * 1024;

struct Request {
    std::string method;
    std::string target;  // as sent, query included
    std::string path;    // the target up to "?"
    std::vector<std::pair<std::string, std::string>> query;  // percent-decoded
    std::vector<Header> headers;
    std::string body;

    std::string const* header(std::string_view name) const;
    std::optional<std::string> query_value(std::string_view key) const;
};

struct Response {
    std::uint16_t status = 200;
    std::string content_type;  // none without a body
    std::string body;
    std::vector<Header> headers;
    bool cut = false;  // for tests: half the body goes out, then the connection closes
    // In place of `body`: the bytes of an open file, sent in pieces as the peer takes them.
    std::shared_ptr<zorv_core::Descriptor const> file = nullptr;
    std::uint64_t file_size = 0;

    static Response json(std::uint16_t status, zorv_core::json::Value const& value);
    // A plain text body: the words and a line end.
    static Response text(std::uint16_t status, std::string_view words);
    static Response empty(std::uint16_t status);
    static Response html(std::string page);
    // The file's bytes; none when it can't be opened as a regular file.
    static std::optional<Response> of_file(std::string const& path, std::string content_type);
};

// A request's body as JSON. A body that is no JSON is answered 400 with `words`; one in
// which an object at any depth gives a key twice, 400 with the key and its place
// ("duplicate field `name` at line 1 column 20"), as a record's key given twice fails the
// whole request: what is kept or passed on is then read the same by every reader.
zorv_core::Result<zorv_core::json::Value, Response> json_body(Request const& request, std::string_view words);

// The status's registered reason phrase ("OK", "Too Many Requests", ...), "Status" for one
// that has none.
std::string_view reason(std::uint16_t status);
std::string head_of(Response const& response, bool keep_alive);

// Decodes %XX and "+" in a query part; nothing for a broken escape.
std::optional<std::string> percent_decoded(std::string_view text);

using Handler = std::function<Response(Request const&)>;
// What the server may do with a request whose head (no body yet) it read: answer it with
// `refused`, or read a body of at most `max_body` bytes and hand it on.
struct Admitted {
    std::optional<Response> refused;
    std::size_t max_body = 0;
};
using Admit = std::function<Admitted(Request const&)>;
// Answers a status (the connection then closes), or takes the descriptor and answers
// nothing.
using Upgrade = std::function<std::optional<Response>(Request const&, int descriptor)>;

struct Setup {
    std::string address = "127.0.0.1";
    std::uint16_t port = 0;
    std::size_t max_body = 0;  // when there is no `admit`
    Admit admit;
    Handler handler;
    Upgrade upgrade;
    std::shared_ptr<tls::Context const> tls;  // none: plain HTTP
    std::chrono::milliseconds head_time{5000};
    std::chrono::milliseconds idle_time{15000};
    std::chrono::milliseconds body_stall{15000};  // the most a body may pause
    std::size_t max_connections = 0;  // 0: from the descriptor limit
    std::size_t large_bodies = 4;
    std::chrono::milliseconds large_body_wait{10000};  // for a large body's turn
};

class Server {
public:
    ~Server();
    std::uint16_t port() const { return m_port; }
    std::string const& address() const { return m_address; }

    // Binds and starts the accept thread "zorv-devcloud".
    static zorv_core::Result<std::unique_ptr<Server>> listen(Setup setup);

    // Whether `address` is one the server may bind.
    static bool is_loopback(std::string_view address);
    std::size_t max_connections() const { return m_max_connections; }

private:
    Server() = default;
    void accept_loop();
    // Runs `work` on a thread of its own; the descriptors count as open (shut down when the
    // server ends) from now on, and when `owned` the thread closes them after the work
    // (else the work does).
    void start_thread(char const* name, std::vector<int> descriptors, bool owned, std::function<void()> work);
    void serve(int descriptor);
    // What serving one request came to: the connection waits for the next one, closes, or
    // an upgrade took its descriptor.
    enum class Served { Kept, Closed, Taken };
    Served serve_request(int descriptor, std::string& buffer, bool first);
    // An upgrade request, `followed` by bytes before its answer or not: refused with an
    // answer, or its descriptor handed to the upgrade.
    Served upgraded(int descriptor, Request const& request, bool followed);
    // Reads the body of `length` bytes into the request once the request may carry it;
    // false when the connection closes instead (a refusal answered, or a stall).
    bool read_body(int descriptor, std::string& buffer, Request& request, std::uint64_t length);
    // Marks the connection as waiting for its next request (let_one_go may close it), or not.
    void set_waiting(int descriptor, bool waiting);
    // Reads until `buffer` holds a whole head (the first request's when `first`): where it
    // ends, or npos once it is longer than a head may be; none when the connection ended
    // or stalled first.
    std::optional<std::size_t> read_head(int descriptor, std::string& buffer, bool first);
    // Closes the connection that has waited longest for a request; false when none waits.
    bool let_one_go();
    // Waits for a large body's turn; false when none came in time.
    bool large_body_turn();
    void large_body_done();

    Setup m_setup;
    std::string m_address;
    std::uint16_t m_port = 0;
    std::size_t m_max_connections = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stopped{false};
    std::thread m_accept;
    struct Connections;
    std::shared_ptr<Connections> m_connections;
};

}
