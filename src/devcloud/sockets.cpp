#include "devcloud/sockets.h"

#include "core/log.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <unistd.h>

#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace zorv_devcloud::sockets {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// One connection. Lives while the Asio thread holds it in a handler or the room holds it.
class Session : public room::Outlet, public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, std::shared_ptr<room::Room> room, state::Signed who)
        : m_ws(std::move(socket)), m_room(std::move(room)), m_who(std::move(who)) {}

    void start(beast::http::request<beast::http::empty_body> request) {
        m_ws.read_message_max(10 * 1024 * 1024);
        m_ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        m_ws.async_accept(request, [self = shared_from_this()](beast::error_code error) {
            if (error)
                return;
            self->m_open = true;
            self->m_room->opened(self, self->m_who);
            self->read();
        });
    }

    void send(std::string text) override {
        asio::post(m_ws.get_executor(), [self = shared_from_this(), text = std::move(text)]() mutable {
            if (!self->m_open || self->m_closing)
                return;
            self->m_queue.push_back(std::move(text));
            self->write_next();
        });
    }

    void close(std::uint16_t code) override {
        asio::post(m_ws.get_executor(), [self = shared_from_this(), code] {
            if (!self->m_open || self->m_closing)
                return;
            self->m_close = code;
            self->write_next();
        });
    }

    void cut() {
        asio::post(m_ws.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            beast::get_lowest_layer(self->m_ws).shutdown(tcp::socket::shutdown_both, ignored);
            beast::get_lowest_layer(self->m_ws).close(ignored);
        });
    }

private:
    void read() {
        m_ws.async_read(m_buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                self->ended();
                return;
            }
            if (self->m_ws.got_text()) {
                auto const text = beast::buffers_to_string(self->m_buffer.data());
                self->m_room->heard(self.get(), text);
            }
            self->m_buffer.consume(self->m_buffer.size());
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
        m_ws.async_write(asio::buffer(m_queue.front()), [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->m_writing = false;
            self->m_queue.pop_front();
            if (error || !self->m_open) {
                self->m_queue.clear();
                return;
            }
            self->write_next();
        });
    }

    void ended() {
        if (!m_open)
            return;
        m_open = false;
        if (!m_writing)
            m_queue.clear();  // else the write's completion clears it
        m_room->closed(this);
    }

    websocket::stream<tcp::socket> m_ws;
    std::shared_ptr<room::Room> m_room;
    state::Signed m_who;
    beast::flat_buffer m_buffer;
    std::deque<std::string> m_queue;
    std::optional<std::uint16_t> m_close;
    bool m_open = false;
    bool m_writing = false;
    bool m_closing = false;
};

}

struct Sockets::Inner {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    std::mutex mutex;
    std::vector<std::weak_ptr<Session>> sessions;
    std::thread thread;
};

Sockets::Sockets() : m_inner(std::make_unique<Inner>()) {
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

void Sockets::take(int descriptor, bool six, http::Request const& request, std::shared_ptr<room::Room> room,
                   state::Signed who) {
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
        return;
    }
    auto session = std::make_shared<Session>(std::move(socket), std::move(room), std::move(who));
    {
        std::scoped_lock lock(m_inner->mutex);
        std::erase_if(m_inner->sessions, [](std::weak_ptr<Session> const& s) { return s.expired(); });
        m_inner->sessions.push_back(session);
    }
    asio::post(m_inner->io, [session, head = std::move(head)]() mutable { session->start(std::move(head)); });
}

void Sockets::cut_all() {
    std::scoped_lock lock(m_inner->mutex);
    for (auto const& weak : m_inner->sessions)
        if (auto session = weak.lock())
            session->cut();
}

}
