#include "devcloud/sockets.h"

#include "core/log.h"
#include "core/protocol/frame_json.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <unistd.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace zorv_devcloud::sockets {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// The live connections of each account.
struct Seats {
    std::mutex mutex;
    std::map<std::string, std::size_t> held;
};

// One account's place among the live connections, given back when the connection ends.
class Seat {
public:
    Seat(std::shared_ptr<Seats> seats, std::string account) : m_seats(std::move(seats)), m_account(std::move(account)) {}
    ~Seat() {
        std::scoped_lock lock(m_seats->mutex);
        if (auto found = m_seats->held.find(m_account); found != m_seats->held.end() && --found->second == 0)
            m_seats->held.erase(found);
    }
    Seat(Seat const&) = delete;
    Seat& operator=(Seat const&) = delete;

private:
    std::shared_ptr<Seats> m_seats;
    std::string m_account;
};

// Whether an endpoint may send the close code (RFC 6455 §7.4.1 and §7.4.2): the defined
// ones, those registered for libraries and frameworks (3000-3999) and the private ones
// (4000-4999); 1004-1006 and 1015 never go on the wire.
bool sendable_close_code(std::uint16_t code) {
    if (code >= 3000 && code <= 4999)
        return true;
    return code >= 1000 && code <= 1014 && code != 1004 && code != 1005 && code != 1006;
}

// Whether the text is a frame holding a hello (the room decides whether it is welcome).
bool is_hello(std::string_view text) {
    auto frame = zorv_core::protocol::read_device_frame(text);
    auto const* ask = frame ? std::get_if<zorv_core::protocol::SpaceAsk>(&frame->body) : nullptr;
    return ask && std::holds_alternative<zorv_core::protocol::space_ask::Hello>(*ask);
}

// One connection. Lives while the Asio thread holds it in a handler or the room holds it.
class Session : public room::Outlet, public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, std::shared_ptr<room::Room> room, state::Signed who, Limits const& limits,
            std::unique_ptr<Seat> seat)
        : m_ws(std::move(socket)), m_room(std::move(room)), m_who(std::move(who)), m_limits(limits),
          m_hello_timer(m_ws.get_executor()), m_cut_timer(m_ws.get_executor()), m_seat(std::move(seat)) {}

    void start(beast::http::request<beast::http::empty_body> request) {
        m_ws.read_message_max(10 * 1024 * 1024);
        listen_for_silence(true);
        m_ws.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::close)
                refuse_close_code();
        });
        m_ws.async_accept(request, [self = shared_from_this()](beast::error_code error) {
            if (error)
                return;
            self->m_open = true;
            self->m_room->opened(self, self->m_who);
            self->wait_for_hello();
            self->read();
        });
    }


    void send(std::string text, bool news) override {
        asio::post(m_ws.get_executor(), [self = shared_from_this(), text = std::move(text), news]() mutable {
            if (!self->m_open || self->m_closing || self->m_close)
                return;
            if (news && self->m_news_unsent > 0 && self->m_news_unsent + text.size() > self->m_limits.unsent_news) {
                self->fell_behind();
                return;
            }
            if (news)
                self->m_news_unsent += text.size();
            self->m_queue.push_back({std::move(text), news});
            self->write_next();
        });
    }

    void resume() override {
        asio::post(m_ws.get_executor(), [self = shared_from_this()] {
            if (self->m_open && std::exchange(self->m_paused, false)) {
                self->listen_for_silence(true);
                self->read();  // which starts the silence timer afresh
            }
        });
    }

    // When its last text was heard, on the steady clock (ms); for choosing whom to let go.
    std::int64_t heard_at() const { return m_heard_at.load(std::memory_order_relaxed); }
    // Marks the connection as let go; false when it was already.
    bool let_go() { return !m_let_go.exchange(true); }
    bool is_let_go() const { return m_let_go.load(); }

    void close(std::uint16_t code) override {
        asio::post(m_ws.get_executor(), [self = shared_from_this(), code] {
            if (!self->m_open || self->m_closing)
                return;
            self->m_close = code;
            self->write_next();
        });
    }

    state::Signed const& who() const { return m_who; }

    void cut() {
        asio::post(m_ws.get_executor(), [self = shared_from_this()] { self->cut_now(); });
    }

private:
    static std::int64_t now_ms() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // The peer takes its news more slowly than it comes: what waits is dropped (the text
    // being written still goes) and the connection closes with 1008, after which the peer
    // comes back for a fresh snapshot. A peer that takes not even the close is cut.
    void fell_behind() {
        m_news_unsent = 0;
        if (m_writing) {
            auto front = std::move(m_queue.front());
            m_queue = {};
            if (front.news)
                m_news_unsent = front.text.size();
            m_queue.push_back(std::move(front));
        } else {
            m_queue = {};
        }
        m_close = static_cast<std::uint16_t>(websocket::close_code::policy_error);
        m_cut_timer.expires_after(close_time);
        m_cut_timer.async_wait([self = shared_from_this()](beast::error_code error) {
            if (!error && self->m_open)
                self->cut_now();
        });
        write_next();
    }

    void cut_now() {
        beast::error_code ignored;
        beast::get_lowest_layer(m_ws).shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(m_ws).close(ignored);
    }

    // A connection is silent when nothing comes from it for the silence time, a ping gone
    // out halfway. While the room has its reads paused, what it sends (the pong too) waits
    // unread, so a paused connection is never counted silent: the timer is off until the
    // room resumes it.
    void listen_for_silence(bool listen) {
        auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
        timeouts.idle_timeout = listen ? m_limits.silence_time : websocket::stream_base::none();
        timeouts.keep_alive_pings = listen;
        m_ws.set_option(timeouts);
    }

    void wait_for_hello() {
        m_hello_timer.expires_after(m_limits.hello_time);
        m_hello_timer.async_wait([self = shared_from_this()](beast::error_code error) {
            if (error || self->m_greeted || !self->m_open || self->m_closing)
                return;
            self->m_close = static_cast<std::uint16_t>(websocket::close_code::policy_error);
            self->write_next();
            // A peer that sent nothing is not waited for to answer the close.
            self->m_hello_timer.expires_after(std::chrono::seconds(1));
            self->m_hello_timer.async_wait([self](beast::error_code error) {
                if (!error && self->m_open)
                    self->cut();
            });
        });
    }

    // Called by the stream inside its read of a close frame, before it answers with the
    // same code. Beast takes every code from 1016 up but for 1016-2999, so a code of 5000
    // or more would be echoed. Starting our own close with 1002 here puts the stream in
    // its closing state, so that its read sends no echo; when a write of ours is under
    // way, the close waits for it and still goes out first (its turn comes before the
    // read's).
    void refuse_close_code() {
        auto const code = m_ws.reason().code;
        if (code == static_cast<std::uint16_t>(websocket::close_code::none) || sendable_close_code(code) || m_closing)
            return;
        m_closing = true;
        m_ws.async_close(websocket::close_code::protocol_error, [self = shared_from_this()](beast::error_code) {});
    }

    void read() {
        m_ws.async_read(m_buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                self->ended();
                return;
            }
            bool room_left = true;
            self->m_heard_at.store(now_ms(), std::memory_order_relaxed);
            if (self->m_ws.got_text()) {
                auto text = beast::buffers_to_string(self->m_buffer.data());
                // Nothing may come before the hello: only the first text can be one.
                if (!std::exchange(self->m_heard, true) && is_hello(text)) {
                    self->m_greeted = true;
                    self->m_hello_timer.cancel();
                }
                // Once the service closes a connection, what it still sends is not acted on.
                if (!self->m_close)
                    room_left = self->m_room->heard(self, std::move(text));
            }
            self->m_buffer.consume(self->m_buffer.size());
            if (self->m_buffer.capacity() > kept_buffer)
                self->m_buffer.shrink_to_fit();  // a big frame's room is given back
            // A full share of the inbox: the next read waits for the room's resume().
            if (!room_left) {
                self->m_paused = true;
                self->listen_for_silence(false);
                return;
            }
            self->read();
        });
    }

    void write_next() {
        if (m_writing)
            return;
        if (m_queue.empty()) {
            if (m_close && !m_closing) {
                m_closing = true;
                m_ws.async_close(websocket::close_reason(static_cast<std::uint16_t>(*m_close)),
                                 [self = shared_from_this()](beast::error_code) {});
            }
            return;
        }
        m_writing = true;
        m_ws.text(true);
        // The front text stays in the queue, untouched, until its write completes.
        m_ws.async_write(asio::buffer(m_queue.front().text), [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->m_writing = false;
            if (self->m_queue.front().news)
                self->m_news_unsent -= self->m_queue.front().text.size();
            self->m_queue.pop_front();
            if (error || !self->m_open) {
                self->m_queue = {};
                self->m_news_unsent = 0;
                return;
            }
            self->write_next();
        });
    }

    void ended() {
        if (!m_open)
            return;
        m_open = false;
        m_hello_timer.cancel();
        m_cut_timer.cancel();
        if (!m_writing) {
            m_queue = {};  // else the write's completion clears it
            m_news_unsent = 0;
        }
        m_room->closed(shared_from_this());
    }

    websocket::stream<tcp::socket> m_ws;
    std::shared_ptr<room::Room> m_room;
    state::Signed m_who;
    struct Unsent {
        std::string text;
        bool news;
    };
    // A read buffer larger than this is given back after its frame.
    static constexpr std::size_t kept_buffer = 64 * 1024;
    // How long a connection dropped for falling behind may take to take its close.
    static constexpr std::chrono::seconds close_time{5};

    beast::flat_buffer m_buffer;
    std::deque<Unsent> m_queue;
    std::size_t m_news_unsent = 0;  // the bytes of the news in the queue
    std::optional<std::uint16_t> m_close;
    Limits m_limits;
    asio::steady_timer m_hello_timer;
    asio::steady_timer m_cut_timer;
    std::unique_ptr<Seat> m_seat;
    std::atomic<std::int64_t> m_heard_at{now_ms()};
    std::atomic<bool> m_let_go{false};
    bool m_paused = false;   // a read waits for the room's resume()
    bool m_open = false;
    bool m_writing = false;
    bool m_closing = false;
    bool m_heard = false;    // a text came
    bool m_greeted = false;  // the first text was a hello
};

}

// The receive buffer of a space's connection (the system doubles it for its own records).
constexpr int receive_buffer = 128 * 1024;

struct Sockets::Inner {
    Limits limits;
    std::shared_ptr<Seats> seats = std::make_shared<Seats>();
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    std::mutex mutex;
    std::vector<std::weak_ptr<Session>> sessions;
    std::thread thread;
};

Sockets::Sockets(Limits limits) : m_inner(std::make_unique<Inner>()) {
    m_inner->limits = limits;
    m_inner->thread = std::thread([inner = m_inner.get()] {
        pthread_setname_np(pthread_self(), "zorv-dcloud-ws");
        inner->io.run();
    });
}

Sockets::~Sockets() {
    cut_all();
    m_inner->work.reset();
    m_inner->io.stop();
    if (m_inner->thread.joinable())
        m_inner->thread.join();
}

std::optional<http::Response> Sockets::take(int descriptor, bool six, http::Request const& request,
                                            std::shared_ptr<room::Room> room, state::Signed who) {
    {
        std::scoped_lock lock(m_inner->seats->mutex);
        auto& held = m_inner->seats->held[who.account.id];
        if (held >= m_inner->limits.per_account)
            return http::Response::text(
                429, "This account already holds " + std::to_string(m_inner->limits.per_account) +
                         " live connections to the cloud, the most one account may; close some of them first.");
        ++held;
    }
    auto seat = std::make_unique<Seat>(m_inner->seats, who.account.id);
    make_room();
    beast::http::request<beast::http::empty_body> head;
    head.method(beast::http::verb::get);
    head.target(request.target);
    head.version(11);
    for (auto const& [name, value] : request.headers)
        head.insert(name, value);
    tcp::socket socket(m_inner->io);
    beast::error_code error;
    socket.assign(six ? tcp::v6() : tcp::v4(), descriptor, error);
    if (error) {
        ::close(descriptor);
        return std::nullopt;
    }
    // What a paused connection's device sent waits in this buffer, in the order sent and
    // ahead of whatever it sends next: a small one keeps that short (the system would let
    // it grow to megabytes). A failure leaves the system's size.
    socket.set_option(asio::socket_base::receive_buffer_size(receive_buffer), error);
    auto session = std::make_shared<Session>(std::move(socket), std::move(room), std::move(who), m_inner->limits,
                                             std::move(seat));
    {
        std::scoped_lock lock(m_inner->mutex);
        std::erase_if(m_inner->sessions, [](std::weak_ptr<Session> const& s) { return s.expired(); });
        m_inner->sessions.push_back(session);
    }
    asio::post(m_inner->io, [session, head = std::move(head)]() mutable { session->start(std::move(head)); });
    return std::nullopt;
}

void Sockets::make_room() {
    std::shared_ptr<Session> quietest;
    {
        std::scoped_lock lock(m_inner->mutex);
        std::erase_if(m_inner->sessions, [](std::weak_ptr<Session> const& s) { return s.expired(); });
        std::size_t held = 0;
        for (auto const& weak : m_inner->sessions) {
            auto session = weak.lock();
            if (!session || session->is_let_go())
                continue;
            ++held;
            if (!quietest || session->heard_at() < quietest->heard_at())
                quietest = std::move(session);
        }
        if (held < m_inner->limits.most)
            return;
    }
    if (quietest && quietest->let_go())
        quietest->cut();
}

void Sockets::close_session(std::string const& session, std::uint16_t code) {
    std::scoped_lock lock(m_inner->mutex);
    for (auto const& weak : m_inner->sessions)
        if (auto connection = weak.lock(); connection && connection->who().session == session)
            connection->close(code);
}

void Sockets::cut_all() {
    std::scoped_lock lock(m_inner->mutex);
    for (auto const& weak : m_inner->sessions)
        if (auto session = weak.lock())
            session->cut();
}

}
