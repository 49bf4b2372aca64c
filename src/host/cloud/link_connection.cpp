#include "host/cloud/link_connection.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

namespace zorv_host::cloud {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using home::HomeReach;

namespace connection {

namespace {

constexpr auto tuple = asio::as_tuple(asio::use_awaitable);
constexpr int unsent_bytes = 64 * 1024;

bool valid_token(std::string const& token) {
    return std::none_of(token.begin(), token.end(), [](char c) {
        auto const u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7F;
    });
}

asio::awaitable<void> connect_and_converse(Link& link, Session& session, Target target, std::shared_ptr<Door> door,
                                           Outcome& outcome) {
    auto executor = co_await asio::this_coro::executor;
    tcp::resolver resolver(executor);
    auto [resolving, results] = co_await resolver.async_resolve(target.name, target.port, tuple);
    if (resolving)
        co_return;
    beast::tcp_stream stream(executor);
    bool connected = false;
    for (auto const& entry : results) {
        stream.expires_after(std::chrono::seconds(5));
        auto [connecting] = co_await stream.async_connect(entry.endpoint(), tuple);
        if (!connecting) {
            connected = true;
            break;
        }
        boost::system::error_code ignored;
        stream.socket().close(ignored);
    }
    if (!connected)
        co_return;
    boost::system::error_code delay;
    stream.socket().set_option(tcp::no_delay(true), delay);
    if (delay)
        co_return;
    // Little waits unsent in the socket (the system would take megabytes): the rest waits in
    // the link's outbox, where a write of one app passes another app's backlog. Only the
    // unsent part is bounded, not what travels, so a far cloud is reached as fast.
    int const unsent = unsent_bytes;
    (void)::setsockopt(stream.socket().native_handle(), IPPROTO_TCP, TCP_NOTSENT_LOWAT, &unsent, sizeof unsent);
    if (target.secure)
        co_await converse_tls(std::move(stream), link, session, target, door, outcome);
    else
        co_await converse_plain(std::move(stream), link, session, target, door, outcome);
}

}

void Door::post(bool cut) {
    std::scoped_lock guard(lock);
    if (context)
        asio::post(*context, [this, cut] {
            auto& act = cut ? on_cut : on_poke;
            if (act)
                act();
        });
}

Outcome attempt(Link& link, Session& session) {
    Outcome outcome;
    auto const target = target_of(session.address);
    if (!target || !valid_token(session.token))
        return outcome;
    asio::io_context context(1);
    auto door = std::make_shared<Door>();
    door->context = &context;
    asio::co_spawn(context, connect_and_converse(link, session, *target, door, outcome), asio::detached);
    context.run();
    std::scoped_lock guard(door->lock);
    door->context = nullptr;
    return outcome;
}

}

void Link::run(std::shared_ptr<Session> session) {
    unsigned tries = 0;
    while (!session->is_stopped()) {
        auto const outcome = connection::attempt(*this, *session);
        if (session->is_stopped())
            return;
        if (outcome.ending == connection::Ending::Refused) {
            fall_back(outcome.refused);
            return;
        }
        if (outcome.ending == connection::Ending::TooOld) {
            fall_back(HomeReach::TooOld);
            return;
        }
        // The back-off starts again only after a connection that conversed longer than the
        // longest wait: a cloud that greets, sends a whole snapshot and then closes or breaks
        // the connection is tried no faster than one that can't be reached. One that ended on
        // a frame breaking the protocol, or with a close asking to come back later (1012
        // restarting, 1013 try again later), never counts, however long it lived.
        bool const asks_to_wait = outcome.closed && (outcome.close_code == 1012 || outcome.close_code == 1013);
        if (outcome.ending == connection::Ending::Conversed && !outcome.faulted && !asks_to_wait &&
            outcome.lived > longest_back_off)
            tries = 0;
        fall_back(HomeReach::CutOff);
        std::unique_lock lock(session->stopped_lock);
        if (session->wake.wait_for(lock, back_off(tries), [&] { return session->stopped; }))
            return;
        ++tries;
    }
}

}
