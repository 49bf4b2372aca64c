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

template<class Ws>
boost::asio::awaitable<void> talk(Ws& ws, Link& link, Session& session, std::shared_ptr<Door> door, Outcome& outcome) {
    namespace asio = boost::asio;
    namespace beast = boost::beast;
    namespace websocket = beast::websocket;
    using namespace asio::experimental::awaitable_operators;
    using tcp = asio::ip::tcp;
    auto const tuple = asio::as_tuple(asio::use_awaitable);
    // The close code of a cloud that needs a newer program.
    constexpr std::uint16_t too_old_code = 4426;
    auto executor = co_await asio::this_coro::executor;
    outcome.ending = Ending::Conversed;
    auto const since = std::chrono::steady_clock::now();
    struct Lived {
        Outcome& outcome;
        std::chrono::steady_clock::time_point since;
        ~Lived() { outcome.lived = std::chrono::steady_clock::now() - since; }
    } lived{outcome, since};

    for (auto const& text : link.greet(session)) {
        [[maybe_unused]] auto [wrote, n] = co_await ws.async_write(asio::buffer(text), tuple);
        if (wrote) {
            link.closed();
            co_return;
        }
    }

    asio::steady_timer signal(executor, asio::steady_timer::time_point::max());
    bool too_old = false;
    door->on_poke = [&signal] { signal.cancel(); };
    door->on_cut = [&ws] {
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws).cancel();
    };
    {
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
    // A stop that came before the door opened still ends the conversation.
    if (session.is_stopped())
        door->on_cut();

    auto writing = [&]() -> asio::awaitable<void> {
        co_await asio::this_coro::throw_if_cancelled(false);
        for (;;) {
            auto texts = link.take_outbox();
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
    };
    auto reading = [&]() -> asio::awaitable<void> {
        co_await asio::this_coro::throw_if_cancelled(false);
        beast::flat_buffer buffer;
        for (;;) {
            [[maybe_unused]] auto [read, n] = co_await ws.async_read(buffer, tuple);
            if (read) {
                outcome.closed = read == websocket::error::closed;
                outcome.faulted = !outcome.closed && read.category() == websocket::make_error_code(websocket::error::closed).category();
                too_old = outcome.closed && ws.reason().code == too_old_code;
                co_return;
            }
            if (ws.got_text())
                link.heard(beast::buffers_to_string(buffer.data()));
            buffer.consume(buffer.size());
            signal.cancel();  // what the news made waits to be written
        }
    };
    co_await (reading() || writing());

    {
        std::scoped_lock lock(session.outgoing_lock);
        session.poke = nullptr;
        session.cut = nullptr;
    }
    door->on_poke = nullptr;
    door->on_cut = nullptr;
    link.closed();
    if (too_old)
        outcome.ending = Ending::TooOld;
}

}
