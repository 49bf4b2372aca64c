#include "host/mcp/http.h"

#include "host/mcp/http/connection.h"
#include "host/mcp/http/head.h"

#include "core/ascii.h"
#include "core/descriptor.h"
#include "core/http_head.h"
#include "core/json.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <poll.h>

#include <algorithm>
#include <mutex>
#include <optional>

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

using Clock = std::chrono::steady_clock;

// One connection being served, as the accept thread sees it: whether it waits for the
// first byte of a request, since when, and whether it was closed to make room.
struct Seat {
    int socket = -1;
    bool waiting = true;
    Clock::time_point since = Clock::now();
    bool closed = false;
};

// The connections being served. A connection that sits waiting for a request gives way to
// new ones when seats are scarce: it is shut down, and its thread ends as its read ends.
class Seats {
public:
    std::shared_ptr<Seat> take(int socket) {
        auto seat = std::make_shared<Seat>();
        seat->socket = socket;
        std::scoped_lock lock(m_mutex);
        m_seats.push_back(seat);
        return seat;
    }
    // Called by the connection's thread before it closes the socket.
    void leave(std::shared_ptr<Seat> const& seat) {
        std::scoped_lock lock(m_mutex);
        std::erase(m_seats, seat);
    }
    void set_waiting(Seat& seat, bool waiting) {
        std::scoped_lock lock(m_mutex);
        seat.waiting = waiting;
        seat.since = Clock::now();
    }
    // Seats not yet shut down.
    std::size_t held() const {
        std::scoped_lock lock(m_mutex);
        return static_cast<std::size_t>(std::count_if(m_seats.begin(), m_seats.end(), [](auto const& s) { return !s->closed; }));
    }
    // Shuts down the connection waiting longest once it has waited `after`; true when one
    // was. Else `retry` is when one will have waited long enough, if any waits at all.
    bool make_room(Clock::duration after, std::optional<Clock::time_point>& retry) {
        std::scoped_lock lock(m_mutex);
        Seat* oldest = nullptr;
        for (auto const& seat : m_seats)
            if (seat->waiting && !seat->closed && (!oldest || seat->since < oldest->since))
                oldest = seat.get();
        retry.reset();
        if (!oldest)
            return false;
        if (Clock::now() - oldest->since < after) {
            retry = oldest->since + after;
            return false;
        }
        close(*oldest);
        return true;
    }
    // Shuts down every connection that has waited longer than `after`.
    void close_waiting(Clock::duration after) {
        std::scoped_lock lock(m_mutex);
        auto const now = Clock::now();
        for (auto const& seat : m_seats)
            if (seat->waiting && !seat->closed && now - seat->since > after)
                close(*seat);
    }

private:
    static void close(Seat& seat) {
        seat.closed = true;
        ::shutdown(seat.socket, SHUT_RDWR);
    }

    mutable std::mutex m_mutex;  // guards m_seats and every seat's fields
    std::vector<std::shared_ptr<Seat>> m_seats;
};

void serve(int socket, std::weak_ptr<Answers> const& answers, std::atomic<bool> const& stop, Limits limits,
           Seats& seats, Seat& seat) {
    // A client that stops reading must not hold its thread on a write for longer than on a read.
    timeval send_timeout{};
    send_timeout.tv_sec = static_cast<time_t>(limits.read_timeout.count() / 1000);
    send_timeout.tv_usec = static_cast<suseconds_t>((limits.read_timeout.count() % 1000) * 1000);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof send_timeout);
    int const no_delay = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);
    Connection connection(socket, limits.read_timeout, [&](bool waiting) { seats.set_waiting(seat, waiting); });
    for (;;) {
        auto reading = connection.read_request();
        if (std::holds_alternative<Quiet>(reading))
            return;
        if (auto const* refused = std::get_if<Refused>(&reading)) {
            (void)write_response(socket, Response::bare(refused->status), false);  // the connection ends either way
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
        if (!write_response(socket, response, keep_alive) || !keep_alive)
            return;
    }
}

// How often the accept thread looks at the seats while nothing comes.
constexpr auto tick = std::chrono::milliseconds(100);

void accept_loop(Descriptor listener, std::weak_ptr<Answers> answers, std::shared_ptr<std::atomic<bool>> stop,
                 Limits limits) {
    pthread_setname_np(pthread_self(), "zorv-mcp");
    auto seats = std::make_shared<Seats>();
    for (;;) {
        pollfd ready{listener.get(), POLLIN, 0};
        int const polled = ::poll(&ready, 1, static_cast<int>(tick.count()));
        if (stop->load())
            return;
        // Seats are scarce when more than three quarters are taken: then connections that
        // wait for a request keep their seat a short while only.
        if (seats->held() * 4 > limits.max_connections * 3)
            seats->close_waiting(limits.scarce_wait);
        if (polled <= 0)
            continue;
        if (seats->held() >= limits.max_connections) {
            std::optional<Clock::time_point> retry;
            if (!seats->make_room(limits.give_way_after, retry) && retry) {
                // Every seat taken, some by connections that only just began to wait: the
                // new one waits in the backlog until one of them has waited long enough.
                std::this_thread::sleep_for(std::min<Clock::duration>(*retry - Clock::now(), tick));
                continue;
            }
        }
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
        if (seats->held() >= limits.max_connections)
            continue;  // every seat busy with a request: closed as it goes out of scope
        // The seat is left before the socket closes, so that a number the system gives
        // again is never shut down as this connection's.
        auto socket = std::make_shared<Descriptor>(std::move(accepted));
        auto seat = seats->take(socket->get());
        try {
            std::thread([socket, answers, stop, limits, seats, seat] {
                pthread_setname_np(pthread_self(), "zorv-mcp-client");
                serve(socket->get(), answers, *stop, limits, *seats, *seat);
                seats->leave(seat);
            }).detach();
        } catch (std::system_error const&) {
            seats->leave(seat);  // no thread for this connection: it closes with this copy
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
    auto const phrase = zorv_core::http_head::reason_phrase(status);
    return phrase.empty() ? "Error" : phrase;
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
        (void)::connect(waker.get(), reinterpret_cast<sockaddr const*>(&address), sizeof address);  // an accept already ended needs no waking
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
