/*
 * Runs a small HTTP/1.1 server on the loopback address, with a detached thread for each connection
 * and, under TLS, a second one that relays between the client's socket and a local socket pair.
 * accept_loop() admits connections and serve() takes requests from one in turn: read_head,
 * checked_request, read_body, the handler, then the answer, with bytes read too far kept in the
 * buffer for the next request. The threads share the Connections table under its mutex, which lets
 * the server drop an idle connection when full and lets the destructor wait until its threads are
 * gone. An accepted WebSocket upgrade leaves this flow, and its descriptor is not closed here.
 */
#include "devcloud/http.h"

#include "core/ascii.h"
#include "core/base64.h"
#include "core/descriptor.h"
#include "core/error.h"
#include "core/json/read.h"
#include "devcloud/tls.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <map>
#include <set>
#include <utility>
#include <variant>

namespace zorv_devcloud::http {

using zorv_core::Error;
using zorv_core::Result;

using Clock = std::chrono::steady_clock;

// One mutex guards the descriptors, the thread count, the waiting times and the large-body count.
// Both condition variables are waited on with that mutex, so a change to "running" or "large" must
// be made under it and then notified.
struct Server::Connections {
    std::mutex mutex;
    std::condition_variable ended;
    // Descriptors the destructor shuts down to wake their threads. A descriptor must leave this
    // set before it is closed, because the system may give its number to something else at once.
    std::set<int> open;
    // Counts threads, not connections: under TLS a connection has two, the relay and the one that
    // serves.
    std::size_t running = 0;
    // The served connections: since when each has waited for a request, or none while one
    // is being read past its head or answered.
    std::map<int, std::optional<Clock::time_point>> served;
    std::size_t large = 0;  // large bodies arriving
    std::condition_variable large_done;
};

std::string const* Request::header(std::string_view name) const {
    return zorv_core::http_head::first_field(headers, name);
}

std::optional<std::string> Request::query_value(std::string_view key) const {
    for (auto const& [k, v] : query)
        if (k == key)
            return v;
    return std::nullopt;
}

Response Response::json(std::uint16_t status, zorv_core::json::Value const& value) {
    return Response{status, "application/json; charset=utf-8", zorv_core::json::compact(value), {}};
}

Response Response::text(std::uint16_t status, std::string_view words) {
    return Response{status, "text/plain; charset=utf-8", std::string(words) + "\n", {}};
}

// The error side is a finished Response, so a route can return it as it stands. A body that parses
// but repeats a key, such as {"id": 1, "id": 2}, is refused too, as a reader could otherwise pick
// either value.
zorv_core::Result<zorv_core::json::Value, Response> json_body(Request const& request, std::string_view words) {
    namespace json = zorv_core::json;
    auto body = json::parse(request.body);
    if (!body)
        return zorv_core::make_unexpected(Response::text(400, words));
    if (auto unique = json::refuse_repeated_keys_within(*body); !unique)
        return zorv_core::make_unexpected(Response::text(400, unique.error().to_string()));
    return std::move(*body);
}

Response Response::empty(std::uint16_t status) { return Response{status, {}, {}, {}}; }

Response Response::html(std::string page) { return Response{200, "text/html; charset=utf-8", std::move(page), {}}; }

// The size is taken from the open descriptor, not from the path, so size and content belong to the
// same file even if the path is replaced before sending. Anything but a regular file gives
// nothing. The shared pointer keeps the file open as long as a copy of the response lives.
std::optional<Response> Response::of_file(std::string const& path, std::string content_type) {
    auto file = std::make_shared<zorv_core::Descriptor>(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat about{};
    if (file->get() < 0 || ::fstat(file->get(), &about) != 0 || !S_ISREG(about.st_mode))
        return std::nullopt;
    Response response{200, std::move(content_type), {}, {}};
    response.file = std::move(file);
    response.file_size = static_cast<std::uint64_t>(about.st_size);
    return response;
}

std::string_view reason(std::uint16_t status) {
    auto const phrase = zorv_core::http_head::reason_phrase(status);
    return phrase.empty() ? "Status" : phrase;
}

std::string head_of(Response const& response, bool keep_alive) {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + std::string(reason(response.status)) + "\r\n";
    if (!response.content_type.empty())
        head += "Content-Type: " + response.content_type + "\r\n";
    // The length must match what is sent after the head, because on a kept connection the client
    // finds the next answer by it. For a file it is the size noted at opening, and "body" is
    // ignored.
    head += "Content-Length: " + std::to_string(response.file ? response.file_size : response.body.size()) + "\r\n";
    head += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    for (auto const& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += keep_alive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    return head;
}

// Follows the form rules, where "+" is a space: "a%20b+c" gives "a b c". A "%" without two hex
// digits after it, as in "%4" or "%zz", makes the whole text unreadable instead of passing
// through. The result may hold any byte, zero included.
std::optional<std::string> percent_decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            auto hex = [](char h) -> int {
                if (h >= '0' && h <= '9') return h - '0';
                if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                return -1;
            };
            if (i + 2 >= text.size())
                return std::nullopt;
            int const high = hex(text[i + 1]);
            int const low = hex(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

bool Server::is_loopback(std::string_view address) { return address == "127.0.0.1" || address == "::1"; }

namespace {


enum class Got { Bytes, Ended, Late };

// Appends what the socket has next, waiting until `deadline` at most.
Got received(int descriptor, std::string& buffer, Clock::time_point deadline) {
    char chunk[65536];
    while (true) {
        // Rounding up keeps a remainder of 0.4 ms as a wait of 1 ms; rounding down would report
        // Late before the deadline. The cap of 60000 keeps the value within poll's int, and a
        // longer wait simply goes round the loop again.
        auto const left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return Got::Late;
        pollfd wait{descriptor, POLLIN, 0};
        auto const ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left, 60000)));
        if (ready < 0 && errno != EINTR)
            return Got::Ended;
        if (ready <= 0)
            continue;
        // Readiness is no promise that bytes are there, so the read itself must not block, or it
        // could outlast the deadline. A result of 0 means the peer has closed its side, which is
        // reported as Ended like an error.
        auto const got = ::recv(descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (got <= 0)
            return Got::Ended;
        buffer.append(chunk, static_cast<std::size_t>(got));
        return Got::Bytes;
    }
}

// Where the head in `buffer` ends (after its empty line, whether lines end in CRLF or in a
// bare LF), or npos while it is incomplete.
std::size_t head_end(std::string_view buffer) {
    // Looks at what follows each line feed. In "GET / HTTP/1.1\r\n\r\n" the first one is at 15 and
    // "\r\n" follows it, so the head ends at 18, which is also where the body begins.
    for (auto at = buffer.find('\n'); at != std::string_view::npos; at = buffer.find('\n', at + 1)) {
        if (at + 1 < buffer.size() && buffer[at + 1] == '\n')
            return at + 2;
        if (at + 2 < buffer.size() && buffer[at + 1] == '\r' && buffer[at + 2] == '\n')
            return at + 3;
    }
    return std::string_view::npos;
}

// Whether the head's lines end some in CRLF and some in a bare LF: a proxy in front may
// split such a head into other fields than this server reads.
bool mixes_line_ends(std::string_view head) {
    bool crlf = false;
    bool bare = false;
    // A line feed at the very start counts as bare, having nothing before it. "A\r\nB\n" sets both
    // flags; a head that keeps to one style sets one.
    for (auto at = head.find('\n'); at != std::string_view::npos; at = head.find('\n', at + 1))
        (at > 0 && head[at - 1] == '\r' ? crlf : bare) = true;
    return crlf && bare;
}

// The origin-form path of an absolute-form target ("http://host:port/path?query", which a
// server must accept), with its authority; an origin-form target as it is, without one.
std::pair<std::string, std::optional<std::string>> origin_form(std::string target) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (target.size() < scheme.size() ||
            !zorv_core::ascii::equal_ignoring_case(std::string_view(target).substr(0, scheme.size()), scheme))
            continue;
        auto const rest = std::string_view(target).substr(scheme.size());
        auto const path = rest.find_first_of("/?");
        auto authority = std::string(rest.substr(0, path));
        auto origin = path == std::string_view::npos ? std::string("/") : std::string(rest.substr(path));
        if (origin.front() == '?')
            origin.insert(0, "/");
        return {std::move(origin), std::move(authority)};
    }
    return {std::move(target), std::nullopt};
}

// The one length every Content-Length field gives (0 without one); nothing when a value is
// not plain digits or two differ.
std::optional<std::uint64_t> content_length(std::vector<Header> const& fields) {
    std::optional<std::uint64_t> length;
    for (auto const& [name, value] : fields) {
        if (!zorv_core::ascii::equal_ignoring_case(name, "content-length"))
            continue;
        // At most 18 digits are taken, so stoull can neither overflow nor throw. "+5", "5, 5" and
        // an empty value are unreadable, while two fields that both say 5 agree and give 5.
        bool const digits = !value.empty() && value.size() <= 18 &&
                            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        auto const n = digits ? std::optional<std::uint64_t>(std::stoull(value)) : std::nullopt;
        if (!n || (length && *length != *n))
            return std::nullopt;
        length = n;
    }
    return length.value_or(0);
}

std::size_t count_of(std::vector<Header> const& fields, std::string_view name) {
    return static_cast<std::size_t>(std::count_if(fields.begin(), fields.end(), [&](Header const& field) {
        return zorv_core::ascii::equal_ignoring_case(field.first, name);
    }));
}

// A Sec-WebSocket-Key: one field, the base64 of 16 bytes.
bool good_websocket_key(std::vector<Header> const& fields) {
    if (count_of(fields, "sec-websocket-key") != 1)
        return false;
    auto const key = zorv_core::base64::decode(*zorv_core::http_head::first_field(fields, "sec-websocket-key"));
    return key && key->size() == 16;
}

// As many connections as the descriptor limit leaves room for beside the stores and the
// WebSockets (a TLS connection holds three descriptors).
std::size_t connections_allowed(bool tls) {
    rlimit limit{};
    std::size_t descriptors = 1024;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        descriptors = static_cast<std::size_t>(limit.rlim_cur);
    else if (limit.rlim_cur == RLIM_INFINITY)
        descriptors = 1 << 20;
    // Worked through: a limit of 1024 leaves 768, which is 256 connections under TLS and 768
    // without. A limit of 256 is halved to 128 instead, since taking 256 away would leave nothing.
    // The result stays between 8 and 8192, so an unlimited process gets 8192.
    auto const left = descriptors > 512 ? descriptors - 256 : descriptors / 2;
    return std::clamp<std::size_t>(left / (tls ? 3 : 1), 8, 8192);
}

// The Host values that name this server: its address (bracketed for IPv6) or "localhost",
// with its port.
bool names_this_server(std::string_view host, std::string const& address, std::uint16_t port) {
    auto const with_port = ":" + std::to_string(port);
    auto const bracketed = address.find(':') != std::string::npos ? "[" + address + "]" : address;
    return host == bracketed + with_port || host == "localhost" + with_port;
}

// "a=1&&b" gives (a, 1) and (b, ""): empty parts are skipped and a key without "=" has an empty
// value. Repeated keys stay in order, and query_value returns the first. One undecodable part
// drops every pair and clears "ok", which tells this apart from an empty query.
std::vector<std::pair<std::string, std::string>> query_pairs(std::string_view query, bool& ok) {
    std::vector<std::pair<std::string, std::string>> pairs;
    ok = true;
    while (!query.empty()) {
        auto const amp = query.find('&');
        auto const part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (part.empty())
            continue;
        auto const eq = part.find('=');
        auto key = percent_decoded(part.substr(0, eq));
        auto value = percent_decoded(eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1));
        if (!key || !value) {
            ok = false;
            return {};
        }
        pairs.emplace_back(std::move(*key), std::move(*value));
    }
    return pairs;
}

// A request whose head passed every check, with the length of the body it announces and
// whether the connection stays open after the answer.
struct Admissible {
    Request request;
    std::uint64_t length = 0;
    bool keep_alive = true;
};

// The request of a head, or the answer that refuses it (the connection closes after it).
std::variant<Admissible, Response> checked_request(zorv_core::http_head::Head head, std::string const& address,
                                                std::uint16_t port) {
    Admissible checked;
    auto& request = checked.request;
    request.method = std::move(head.method);
    // Splitting off the authority comes first, because path and query are cut from the origin
    // form. The checks below run in order and the first that fails decides the answer.
    auto [target, authority] = origin_form(std::move(head.target));
    request.target = std::move(target);
    request.headers = std::move(head.fields);
    auto const question = request.target.find('?');
    request.path = request.target.substr(0, question);
    bool query_ok = true;
    if (question != std::string::npos)
        request.query = query_pairs(std::string_view(request.target).substr(question + 1), query_ok);
    if (!query_ok)
        return Response::text(400, "The request's query can't be read.");
    if (count_of(request.headers, "host") != 1)
        return Response::text(400, "A request names one Host.");
    // An absolute-form target names a host of its own beside the Host field, and both must name
    // this server; agreeing on one isn't enough.
    if (!names_this_server(*request.header("host"), address, port) ||
        (authority && !names_this_server(*authority, address, port)))
        return Response::text(421, "This service answers only at its own loopback address.");
    // Which of two tokens is meant is not for the server to guess.
    if (count_of(request.headers, "authorization") > 1)
        return Response::text(400, "A request carries one Authorization.");
    // The field's presence decides, whatever its value.
    if (request.header("origin"))
        return Response::text(403, "This service answers no web page.");
    // read_body knows where a body ends by its Content-Length alone, so a body framed in another
    // way can't be told from the request after it.
    if (request.header("transfer-encoding"))
        return Response::text(411, "Send a Content-Length.");
    auto const given = content_length(request.headers);
    if (!given)
        return Response::text(400, "The Content-Length can't be read.");
    checked.length = *given;
    if (auto const* connection = request.header("connection"))
        checked.keep_alive = !zorv_core::ascii::equal_ignoring_case(*connection, "close");
    // Comes after the Connection field is read, so an HTTP/1.0 request closes even if it asks to
    // be kept alive.
    if (head.minor == 0)
        checked.keep_alive = false;
    return checked;
}

}

Result<std::unique_ptr<Server>> Server::listen(Setup setup) {
    if (!is_loopback(setup.address))
        return tl::make_unexpected(Error::failed("the local cloud service listens on 127.0.0.1 or ::1 only, not on " +
                                                 setup.address));
    bool const six = setup.address == "::1";
    int const listener = ::socket(six ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return tl::make_unexpected(Error::failed(std::string("make a socket: ") + std::strerror(errno)));
    int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    int bound = -1;
    if (six) {
        sockaddr_in6 at{};
        at.sin6_family = AF_INET6;
        at.sin6_port = htons(setup.port);
        at.sin6_addr = in6addr_loopback;
        bound = ::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at);
    } else {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(setup.port);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound = ::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at);
    }
    if (bound < 0 || ::listen(listener, 1024) < 0) {
        // The message is copied before close(), which may overwrite errno.
        auto const words = std::string(std::strerror(errno));
        ::close(listener);
        return tl::make_unexpected(Error::failed("listen on " + setup.address + ": " + words));
    }
    // With port 0 in the setup the system picks a port, so the real one is asked for here. It has
    // to be right because checked_request compares Host with it.
    sockaddr_storage got{};
    socklen_t length = sizeof got;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&got), &length);
    std::uint16_t const port = six ? ntohs(reinterpret_cast<sockaddr_in6*>(&got)->sin6_port)
                                   : ntohs(reinterpret_cast<sockaddr_in*>(&got)->sin_port);
    std::unique_ptr<Server> server(new Server());
    if (::pipe2(server->m_wake, O_CLOEXEC) < 0) {
        ::close(listener);
        return tl::make_unexpected(Error::failed(std::string("make a pipe: ") + std::strerror(errno)));
    }
    server->m_address = setup.address;
    server->m_setup = std::move(setup);
    server->m_port = port;
    // A max_connections of 0 means that the limit is worked out from the descriptor limit.
    server->m_max_connections = server->m_setup.max_connections ? server->m_setup.max_connections
                                                                : connections_allowed(server->m_setup.tls != nullptr);
    server->m_listener = listener;
    server->m_connections = std::make_shared<Connections>();
    // Started last, since accept_loop reads the listener, the setup and the connection table at
    // once and nothing guards those members against being set later. The raw pointer holds because
    // the destructor joins this thread.
    server->m_accept = std::thread([raw = server.get()] {
        pthread_setname_np(pthread_self(), "zorv-devcloud");
        raw->accept_loop();
    });
    return server;
}

// The order matters. The accept thread is joined first, so no connection can be added afterwards;
// then the open descriptors are shut down, which ends blocked reads and writes, and waiting large
// bodies are woken. The wait gives up the mutex, letting the threads take themselves off the
// tables. They use this object, so it may not go before "running" is 0.
Server::~Server() {
    m_stopped.store(true);
    if (m_wake[1] >= 0) {
        char const byte = 0;
        (void)!::write(m_wake[1], &byte, 1);  // a full pipe is awake already
    }
    if (m_accept.joinable())
        m_accept.join();
    if (m_connections) {
        std::unique_lock lock(m_connections->mutex);
        for (int descriptor : m_connections->open)
            ::shutdown(descriptor, SHUT_RDWR);
        m_connections->large_done.notify_all();
        m_connections->ended.wait(lock, [&] { return m_connections->running == 0; });
    }
    for (int descriptor : {m_listener, m_wake[0], m_wake[1]})
        if (descriptor >= 0)
            ::close(descriptor);
}

void Server::accept_loop() {
    int pause_ms = -1;  // after a failed accept: how long to wait before the next
    while (!m_stopped.load()) {
        // The wake pipe stands first so that a paused poll can pass a count of 1 and leave the
        // listener out. Its byte is never read, so the pipe stays readable and the loop can't miss
        // the stop.
        pollfd waits[2] = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        bool const paused = pause_ms >= 0;
        // A paused accept waits on the wake pipe alone.
        if (::poll(waits, paused ? 1 : 2, paused ? pause_ms : -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waits[0].revents != 0 || m_stopped.load())
            return;
        pause_ms = -1;
        // The pause has run out, but that poll didn't look at the listener, and accepting now
        // could block. The next round polls both.
        if (paused)
            continue;
        int const descriptor = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor < 0) {
            // Out of descriptors (or memory): free one held by a waiting connection, else
            // pause, since the pending connection keeps the listener readable.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                pause_ms = let_one_go() ? 10 : 250;
            continue;
        }
        bool full = false;
        {
            std::scoped_lock lock(m_connections->mutex);
            full = m_connections->served.size() >= m_max_connections;
        }
        // The connection let go leaves the table only when its own thread ends, so the count may
        // stand above the maximum for a moment while the new one is taken in.
        if (full && !let_one_go()) {
            ::close(descriptor);  // every connection is busy with a request
            continue;
        }
        // Must run before the serving thread starts. serve() erases this entry when it ends, and
        // an entry added after that would never be removed and would count against the maximum for
        // good.
        auto const served = [this](int end) {
            std::scoped_lock lock(m_connections->mutex);
            m_connections->served[end] = Clock::now();
        };
        // Answers and frames are small and come in bursts: send each at once. A peer that
        // takes no answer lets its connection go after a while.
        int one = 1;
        ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        timeval const patience{30, 0};
        ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        if (!m_setup.tls) {
            served(descriptor);
            start_thread("zorv-devcloud-c", {descriptor}, false, [this, descriptor] { serve(descriptor); });
            continue;
        }
        // The serving thread talks plain bytes on pair[1], while the relay carries them between
        // pair[0] and the client's socket. With the client's socket that makes three descriptors
        // for the connection.
        int pair[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) < 0) {
            ::close(descriptor);
            continue;
        }
        ::setsockopt(pair[1], SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        served(pair[1]);
        // The relay's descriptors are closed when it ends; the served end as serve() does.
        start_thread("zorv-devcloud-t", {descriptor, pair[0]}, true, [tls = m_setup.tls, descriptor, relayed = pair[0]] {
            tls->relay(descriptor, relayed);
        });
        start_thread("zorv-devcloud-c", {pair[1]}, false, [this, served = pair[1]] { serve(served); });
    }
}

// Picks the connection that has waited longest: of two waiting for 10 and 40 seconds, the second
// goes. Those with a request under way have no time set and are passed over; if none is waiting,
// the result is false and nothing changes.
bool Server::let_one_go() {
    std::scoped_lock lock(m_connections->mutex);
    auto longest = m_connections->served.end();
    for (auto at = m_connections->served.begin(); at != m_connections->served.end(); ++at)
        if (at->second && (longest == m_connections->served.end() || *at->second < *longest->second))
            longest = at;
    if (longest == m_connections->served.end())
        return false;
    // Its thread sees the end, closes it and leaves the table.
    ::shutdown(longest->first, SHUT_RDWR);
    // Clearing the time keeps the next call from choosing the same connection again while its
    // thread is still ending.
    longest->second.reset();
    return true;
}

// True means a turn was taken, and large_body_done() must follow exactly once. False means
// large_body_wait passed with no turn free, and nothing was counted. A stop also lets the caller
// through, so that its thread isn't held here during shutdown.
bool Server::large_body_turn() {
    std::unique_lock lock(m_connections->mutex);
    if (!m_connections->large_done.wait_for(lock, m_setup.large_body_wait,
                                            [&] { return m_connections->large < m_setup.large_bodies || m_stopped.load(); }))
        return false;
    ++m_connections->large;
    return true;
}

void Server::large_body_done() {
    {
        std::scoped_lock lock(m_connections->mutex);
        --m_connections->large;
    }
    m_connections->large_done.notify_one();
}

// Descriptors and count are entered before the thread exists, so the destructor can't find the
// count at 0 while one is about to start. With "owned" the thread closes the descriptors after its
// work; without it the work has to take them off the table itself, as serve() does.
void Server::start_thread(char const* name, std::vector<int> descriptors, bool owned, std::function<void()> work) {
    {
        std::scoped_lock lock(m_connections->mutex);
        m_connections->open.insert(descriptors.begin(), descriptors.end());
        ++m_connections->running;
    }
    std::thread([this, name, owned, descriptors = std::move(descriptors), work = std::move(work)] {
        pthread_setname_np(pthread_self(), name);
        work();
        std::scoped_lock lock(m_connections->mutex);
        for (int descriptor : descriptors) {
            if (!owned)
                break;
            m_connections->open.erase(descriptor);
            ::close(descriptor);
        }
        --m_connections->running;
        m_connections->ended.notify_all();
    }).detach();
}

// The head: a new connection has head_time for it, a kept one idle_time for its first byte
// and head_time from then on.
std::optional<std::size_t> Server::read_head(int descriptor, std::string& buffer, bool first) {
    auto const head_time = m_setup.head_time;
    bool started = first || !buffer.empty();
    auto deadline = Clock::now() + (started ? head_time : m_setup.idle_time);
    std::size_t end = std::string::npos;
    while ((end = head_end(buffer)) == std::string::npos && buffer.size() <= max_head_bytes) {
        if (received(descriptor, buffer, deadline) != Got::Bytes)
            return std::nullopt;
        if (!started) {
            started = true;
            deadline = Clock::now() + head_time;
        }
    }
    return end;
}

namespace {

// A file goes out in pieces, each read when the one before was taken, so that a peer that
// reads slowly holds one piece of it.
bool send_file(int descriptor, zorv_core::Descriptor const& file, std::uint64_t size) {
    constexpr std::size_t piece = 64 * 1024;
    std::string bytes(piece, '\0');
    std::uint64_t sent = 0;
    while (sent < size) {
        auto const want = static_cast<std::size_t>(std::min<std::uint64_t>(piece, size - sent));
        // Reads at an explicit offset, so the descriptor's own position is neither used nor moved.
        // A file of 150000 bytes goes out as 65536, 65536 and 18928. One that has grown is cut at
        // the promised size, and one that has shrunk reads 0 and ends the connection.
        auto const got = ::pread(file.get(), bytes.data(), want, static_cast<off_t>(sent));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;  // the length was promised: the connection must end
        if (!zorv_core::send_all(descriptor, std::string_view(bytes).substr(0, static_cast<std::size_t>(got))))
            return false;
        sent += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool send_response(int descriptor, Response const& response, bool keep_alive) {
    if (response.file)
        return zorv_core::send_all(descriptor, head_of(response, keep_alive)) &&
               send_file(descriptor, *response.file, response.file_size);
    return zorv_core::send_all(descriptor, head_of(response, keep_alive) + response.body);
}

bool is_websocket_upgrade(Request const& request) {
    auto const* upgrade = request.header("upgrade");
    return request.method == "GET" && upgrade && zorv_core::ascii::equal_ignoring_case(*upgrade, "websocket");
}

}

// Serves requests until one ends the connection or the server stops. The buffer outlives each
// request, since a client may send the next one before it has its answer.
void Server::serve(int descriptor) {
    std::string buffer;
    bool first = true;
    auto served = Served::Closed;
    while (!m_stopped.load()) {
        served = serve_request(descriptor, buffer, std::exchange(first, false));
        if (served != Served::Kept)
            break;
        set_waiting(descriptor, true);
    }
    {
        // Both entries go before the descriptor is closed. Once closed, its number may belong to a
        // new connection, which let_one_go() or the destructor would then shut down by mistake.
        std::scoped_lock lock(m_connections->mutex);
        m_connections->open.erase(descriptor);
        m_connections->served.erase(descriptor);
    }
    if (served != Served::Taken)
        ::close(descriptor);
}

Server::Served Server::serve_request(int descriptor, std::string& buffer, bool first) {
    auto const end = read_head(descriptor, buffer, first);
    if (!end)
        return Served::Closed;
    // From here until serve() marks it as waiting again, let_one_go() passes this connection over,
    // so a request being answered isn't cut off to make room.
    set_waiting(descriptor, false);
    // Both tests are needed: a single read can carry the buffer past the limit and complete the
    // head at the same time, and then the end is known but lies too far in.
    if (*end == std::string::npos || *end > max_head_bytes) {
        send_response(descriptor, Response::text(431, "The request's head is too long."), false);
        return Served::Closed;
    }
    auto const text = std::string_view(buffer).substr(0, *end);
    auto head = mixes_line_ends(text) ? std::nullopt : zorv_core::http_head::parse_head(text, max_fields);
    // What remains is the start of the body or the next request. "text" is a view into the buffer
    // and can't be used after this.
    buffer.erase(0, *end);
    if (!head) {
        send_response(descriptor, Response::text(400, "The request's head can't be read."), false);
        return Served::Closed;
    }
    auto checked = checked_request(std::move(*head), m_address, m_port);
    if (auto const* refused = std::get_if<Response>(&checked)) {
        send_response(descriptor, *refused, false);
        return Served::Closed;
    }
    auto& [request, length, keep_alive] = std::get<Admissible>(checked);
    // Upgrades branch off before read_body, so neither "admit" nor the handler sees them.
    if (is_websocket_upgrade(request))
        return upgraded(descriptor, request, !buffer.empty() || length > 0);
    if (!read_body(descriptor, buffer, request, length))
        return Served::Closed;
    auto const response = m_setup.handler(request);
    if (response.cut) {
        // The head still announces the full length, but half of the body follows: for 10 bytes it
        // says 10 and 5 go out. The connection then closes, so the client sees an answer that
        // breaks off.
        zorv_core::send_all(descriptor, head_of(response, false) + response.body.substr(0, response.body.size() / 2));
        return Served::Closed;
    }
    if (!send_response(descriptor, response, keep_alive) || !keep_alive)
        return Served::Closed;
    return Served::Kept;
}

Server::Served Server::upgraded(int descriptor, Request const& request, bool followed) {
    // Bytes that came early sit in this thread's buffer, which isn't passed to the upgrade, so
    // they would be lost to whoever takes the descriptor.
    if (followed) {
        send_response(descriptor, Response::text(400, "Nothing may follow an upgrade request before its answer."), false);
        return Served::Closed;
    }
    if (!good_websocket_key(request.headers)) {
        send_response(descriptor, Response::text(400, "The Sec-WebSocket-Key is not 16 bytes in base64."), false);
        return Served::Closed;
    }
    // A returned response is a refusal and the connection closes. Without one the descriptor now
    // belongs to the other side, and Taken tells serve() to leave it open.
    if (auto refused = m_setup.upgrade(request, descriptor)) {
        send_response(descriptor, *refused, false);
        return Served::Closed;
    }
    return Served::Taken;
}

bool Server::read_body(int descriptor, std::string& buffer, Request& request, std::uint64_t length) {
    // The body only once the request may carry it.
    auto admitted = m_setup.admit ? m_setup.admit(request) : Admitted{std::nullopt, m_setup.max_body};
    if (admitted.refused) {
        send_response(descriptor, *admitted.refused, false);
        return false;
    }
    // Judged by the announced length, before more of the body is read, so a body that is too large
    // costs no memory beyond what came with the head.
    if (length > admitted.max_body) {
        send_response(descriptor, Response::text(413, "The body is too large."), false);
        return false;
    }
    bool const large = length > large_body_bytes;
    if (large && !large_body_turn()) {
        send_response(descriptor, Response::text(503, "Too many large bodies are arriving; try again soon."), false);
        return false;
    }
    bool whole = true;
    // The deadline starts anew with each piece: a slow body may take long in all, as long as no
    // single gap reaches body_stall. The buffer may already hold the whole body, and then nothing
    // is read.
    while (whole && buffer.size() < length)
        whole = received(descriptor, buffer, Clock::now() + m_setup.body_stall) == Got::Bytes;
    if (whole) {
        request.body = buffer.substr(0, length);
        // Takes away just this body; what follows it is the next request's head.
        buffer.erase(0, length);
    }
    // Given back whether or not the body arrived whole, since a lost turn would lower the number
    // of large bodies allowed from then on.
    if (large)
        large_body_done();
    return whole;
}

// Waiting starts the clock anew, so a connection's age in let_one_go() runs from its last answer,
// not from when it was accepted. Ending the wait clears the time only if an entry exists and never
// adds one.
void Server::set_waiting(int descriptor, bool waiting) {
    std::scoped_lock lock(m_connections->mutex);
    if (waiting)
        m_connections->served[descriptor] = Clock::now();
    else if (auto found = m_connections->served.find(descriptor); found != m_connections->served.end())
        found->second.reset();
}

}
