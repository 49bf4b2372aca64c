/*
 * Instantiates talk for the TLS WebSocket stream, the type converse_tls passes, so that its code
 * is generated in this unit.
 */
#include "host/cloud/link_talk_template.h"

#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace zorv_host::cloud::connection {

template boost::asio::awaitable<void>
talk(boost::beast::websocket::stream<boost::beast::ssl_stream<boost::beast::tcp_stream>>& ws, Link& link,
     Session& session, std::shared_ptr<Door> door, Outcome& outcome);

}
