/*
 * Holds the conversation over an unencrypted connection: the connected TCP stream is wrapped in a
 * WebSocket and upgraded, and talk runs only when the upgrade gives true.
 */
#include "host/cloud/link_talk.h"
#include "host/cloud/link_upgrade.h"

#include <boost/beast/websocket/stream.hpp>

namespace zorv_host::cloud::connection {

boost::asio::awaitable<void> converse_plain(boost::beast::tcp_stream stream, Link& link, Session& session,
                                            Target const& target, std::shared_ptr<Door> door, Outcome& outcome) {
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws(std::move(stream));
    if (co_await upgrade(ws, link, session, target, outcome))
        co_await talk(ws, link, session, std::move(door), outcome);
}

}
