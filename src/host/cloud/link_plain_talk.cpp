/*
 * Instantiates talk for a WebSocket directly over TCP, the form that converse_plain calls.
 */
#include "host/cloud/link_talk_template.h"

namespace zorv_host::cloud::connection {

template boost::asio::awaitable<void> talk(boost::beast::websocket::stream<boost::beast::tcp_stream>& ws, Link& link,
                                           Session& session, std::shared_ptr<Door> door, Outcome& outcome);

}
