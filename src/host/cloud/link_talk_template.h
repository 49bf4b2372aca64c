// link_talk_template: the definition of talk() (link_talk.h), included only by the units
// that instantiate it.
#pragma once

#include "host/cloud/link_talk.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace zorv_host::cloud::connection {

// Writes the link's greeting; false when a write failed, and the link is told it closed.
template<class Ws>
boost::asio::awaitable<bool> greeted(Ws& ws, Link& link, Session& session) {
    namespace asio = boost::asio;
    auto const tuple = asio::as_tuple(asio::use_awaitable);
    for (auto const& text : link.greet(session)) {
        [[maybe_unused]] auto [wrote, n] = co_await ws.async_write(asio::buffer(text), tuple);
        if (wrote) {
            link.closed();
            co_return false;
        }
    }
    co_return true;
}

// Opens the door to the conversation: a poke wakes the writing, a cut shuts the stream. The
// session reaches the door, from any thread, through a weak pointer.
template<class Ws>
void open_door(Ws& ws, Session& session, std::shared_ptr<Door> const& door, boost::asio::steady_timer& signal) {
    namespace beast = boost::beast;
    using tcp = boost::asio::ip::tcp;
    door->on_poke = [&signal] { signal.cancel(); };
    door->on_cut = [&ws] {
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws).cancel();
    };
    std::scoped_lock lock(session.outgoing_lock);
    std::weak_ptr<Door> weak = door;
    session.poke = [weak] {
        if (auto d = weak.lock())
            d->post(false);
    };
    session.cut = [weak] {
        if (auto d = weak.lock())
            d->post(true);
    };
}

// Closes the door: neither the session nor the door reaches the conversation any more.
inline void close_door(Session& session, Door& door) {
    {
        std::scoped_lock lock(session.outgoing_lock);
        session.poke = nullptr;
        session.cut = nullptr;
    }
    door.on_poke = nullptr;
    door.on_cut = nullptr;
}

// Writes what waits in the link's outbox each time the signal wakes it, until a write fails
// or the conversation is cancelled. A turn at a time: what an app says while another's
// backlog waits for the socket goes out in the next turn, not behind the whole backlog.
template<class Ws>
boost::asio::awaitable<void> write_outbox(Ws& ws, Link& link, boost::asio::steady_timer& signal) {
    namespace asio = boost::asio;
    auto const tuple = asio::as_tuple(asio::use_awaitable);
    co_await asio::this_coro::throw_if_cancelled(false);
    for (;;) {
        auto texts = link.take_turns();
        for (auto const& text : texts) {
            [[maybe_unused]] auto [wrote, n] = co_await ws.async_write(asio::buffer(text), tuple);
            if (wrote)
                co_return;
        }
        if (!texts.empty())
            continue;
        signal.expires_at(asio::steady_timer::time_point::max());
        [[maybe_unused]] auto [waited] = co_await signal.async_wait(tuple);
        auto const state = co_await asio::this_coro::cancellation_state;
        if (state.cancelled() != asio::cancellation_type::none)
            co_return;
    }
}

// Hands the cloud's news to the link until the stream ends, and keeps in the outcome how it
// ended. Gives whether the cloud closed it as one that needs a newer program.
template<class Ws>
boost::asio::awaitable<bool> read_news(Ws& ws, Link& link, boost::asio::steady_timer& signal, Outcome& outcome) {
    namespace asio = boost::asio;
    namespace beast = boost::beast;
    namespace websocket = beast::websocket;
    // The close code of a cloud that needs a newer program.
    constexpr std::uint16_t too_old_code = 4426;
    auto const tuple = asio::as_tuple(asio::use_awaitable);
    co_await asio::this_coro::throw_if_cancelled(false);
    beast::flat_buffer buffer;
    for (;;) {
        [[maybe_unused]] auto [read, n] = co_await ws.async_read(buffer, tuple);
        if (read) {
            outcome.closed = read == websocket::error::closed;
            if (outcome.closed)
                outcome.close_code = ws.reason().code;
            outcome.faulted = !outcome.closed && read.category() == websocket::make_error_code(websocket::error::closed).category();
            co_return outcome.closed && ws.reason().code == too_old_code;
        }
        if (ws.got_text())
            link.heard(beast::buffers_to_string(buffer.data()));
        buffer.consume(buffer.size());
        signal.cancel();  // what the news made waits to be written
    }
}

template<class Ws>
boost::asio::awaitable<void> talk(Ws& ws, Link& link, Session& session, std::shared_ptr<Door> door, Outcome& outcome) {
    namespace asio = boost::asio;
    using namespace asio::experimental::awaitable_operators;
    auto executor = co_await asio::this_coro::executor;
    outcome.ending = Ending::Conversed;
    auto const since = std::chrono::steady_clock::now();
    struct Lived {
        Outcome& outcome;
        std::chrono::steady_clock::time_point since;
        ~Lived() { outcome.lived = std::chrono::steady_clock::now() - since; }
    } lived{outcome, since};

    if (!co_await greeted(ws, link, session))
        co_return;
    asio::steady_timer signal(executor, asio::steady_timer::time_point::max());
    open_door(ws, session, door, signal);
    // A stop that came before the door opened still ends the conversation.
    if (session.is_stopped())
        door->on_cut();
    auto const ended = co_await (read_news(ws, link, signal, outcome) || write_outbox(ws, link, signal));
    close_door(session, *door);
    link.closed();
    if (ended.index() == 0 && std::get<0>(ended))
        outcome.ending = Ending::TooOld;
}

}
