#include "host/mcp/http.h"

#include "host/mcp/http/connection.h"
#include "host/mcp/http/head.h"

#include "core/ascii.h"
#include "core/descriptor.h"
#include "core/json.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <system_error>

namespace zorv_host::mcp::http {

namespace {

using zorv_core::Descriptor;
using zorv_core::Error;

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}


// Head and body go in one write: two small writes would wait on each other's
// acknowledgement under Nagle's rule.
bool write_response(int fd, Response const& response, bool keep_alive) {
    auto bytes = head_of(response, keep_alive);
    if (response.body)
        bytes += *response.body;
    return zorv_core::send_all(fd, bytes);
}

// Counts the connections being served; one is held for as long as its thread runs.
class Seat {
public:
    explicit Seat(std::shared_ptr<std::atomic<std::size_t>> count) : m_count(std::move(count)) { ++*m_count; }
    Seat(Seat&& other) noexcept : m_count(std::move(other.m_count)) {}
    Seat& operator=(Seat&&) = delete;
    ~Seat() {
        if (m_count)
            --*m_count;
    }

private:
    std::shared_ptr<std::atomic<std::size_t>> m_count;
};

void serve(Descriptor socket, std::weak_ptr<Answers> const& answers, std::atomic<bool> const& stop, Limits limits) {
    // A client that stops reading must not hold its thread on a write for longer than on a read.
    timeval send_timeout{};
    send_timeout.tv_sec = static_cast<time_t>(limits.read_timeout.count() / 1000);
    send_timeout.tv_usec = static_cast<suseconds_t>((limits.read_timeout.count() % 1000) * 1000);
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof send_timeout);
    int const no_delay = 1;
    ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);
    Connection connection(socket.get(), limits.read_timeout);
    for (;;) {
        auto reading = connection.read_request();
        if (std::holds_alternative<Quiet>(reading))
            return;
        if (auto const* refused = std::get_if<Refused>(&reading)) {
            (void)write_response(socket.get(), Response::bare(refused->status), false);
            return;
        }
        auto& served = std::get<Served>(reading);
        auto endpoint = answers.lock();
        bool keep_alive = served.keep_alive;
        Response response;
        if (!endpoint || stop.load()) {
            response = Response::bare(503);
            keep_alive = false;
        } else {
            response = endpoint->answer(served.request);
        }
        endpoint.reset();
        if (!write_response(socket.get(), response, keep_alive) || !keep_alive)
            return;
    }
}

void accept_loop(Descriptor listener, std::weak_ptr<Answers> answers, std::shared_ptr<std::atomic<bool>> stop,
                 Limits limits) {
    pthread_setname_np(pthread_self(), "zorv-mcp");
    auto active = std::make_shared<std::atomic<std::size_t>>(0);
    for (;;) {
        Descriptor accepted(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (stop->load())
            return;
        if (accepted.get() < 0) {
            // Out of descriptors or memory, accept fails at once for as long as the
            // connection waits; a short pause keeps the loop from spinning meanwhile.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (active->load() >= limits.max_connections)
            continue;  // closed as it goes out of scope
        Seat seat(active);
        try {
            std::thread([socket = std::move(accepted), answers, stop, limits, seat = std::move(seat)]() mutable {
                pthread_setname_np(pthread_self(), "zorv-mcp-client");
                serve(std::move(socket), answers, *stop, limits);
            }).detach();
        } catch (std::system_error const&) {
            // No thread for this connection: it closes with the lambda's copy of the socket.
        }
    }
}

}

Answers::~Answers() = default;

std::string const* Request::header(std::string_view name) const {
    for (auto const& [key, value] : headers)
        if (zorv_core::ascii::equal_ignoring_case(key, name))
            return &value;
    return nullptr;
}

Response Response::json(std::uint16_t status, zorv_core::json::Value const& value) {
    return Response{status, {}, zorv_core::json::compact(value)};
}

Response Response::words(std::uint16_t status, std::string_view text) {
    return json(status, zorv_core::json::Object{}.add("error", text));
}

Response Response::bare(std::uint16_t status) { return Response{status, {}, std::nullopt}; }

Response Response::with(std::string name, std::string value) && {
    headers.emplace_back(std::move(name), std::move(value));
    return std::move(*this);
}

std::string_view reason(std::uint16_t status) {
    switch (status) {
    case 200: return "OK";
    case 202: return "Accepted";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

std::string head_of(Response const& response, bool keep_alive) {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + std::string(reason(response.status)) + "\r\n";
    head += "Content-Length: " + std::to_string(response.body ? response.body->size() : 0) + "\r\n";
    head += keep_alive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    if (response.body)
        head += "Content-Type: application/json\r\n";
    for (auto const& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    return head;
}

Listening::Listening(std::shared_ptr<std::atomic<bool>> stop, std::thread accept, std::uint16_t port)
    : m_stop(std::move(stop)), m_accept(std::move(accept)), m_port(port) {}

Listening::~Listening() {
    m_stop->store(true);
    // Wake the accept thread from its wait with a connection of our own.
    Descriptor waker(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (waker.get() >= 0) {
        auto const address = loopback(m_port);
        (void)::connect(waker.get(), reinterpret_cast<sockaddr const*>(&address), sizeof address);
    }
    if (m_accept.joinable())
        m_accept.join();
}

zorv_core::Result<std::unique_ptr<Listening>> listen(std::uint16_t port, std::weak_ptr<Answers> answers, Limits limits) {
    Descriptor listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (listener.get() < 0)
        return zorv_core::make_unexpected(Error::from_errno(errno).context("open a socket"));
    int const yes = 1;
    ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    auto address = loopback(port);
    if (::bind(listener.get(), reinterpret_cast<sockaddr const*>(&address), sizeof address) != 0)
        return zorv_core::make_unexpected(Error::from_errno(errno).context("bind 127.0.0.1:" + std::to_string(port)));
    if (::listen(listener.get(), 128) != 0)
        return zorv_core::make_unexpected(Error::from_errno(errno).context("listen on 127.0.0.1:" + std::to_string(port)));
    socklen_t size = sizeof address;
    if (::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return zorv_core::make_unexpected(Error::from_errno(errno).context("read the bound address"));
    auto const bound = ntohs(address.sin_port);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::thread accept;
    try {
        accept = std::thread(accept_loop, std::move(listener), std::move(answers), stop, limits);
    } catch (std::system_error const& failure) {
        return zorv_core::make_unexpected(Error::from(failure.code()).context("start the accept thread"));
    }
    return std::make_unique<Listening>(std::move(stop), std::move(accept), bound);
}

}
