// link_upgrade: the WebSocket upgrade of a link's connection, plain or TLS: the handshake
// with the sign-in's token, a refusal read from the answer's status, then the stream's
// timeouts for the conversation. A template over the stream type, included by the units
// that make the stream (link_plain.cpp and link_tls.cpp).
#pragma once

#include "host/cloud/link_connection.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <string>

namespace zorv_host::cloud::connection {

// True when the upgrade succeeded; a refusal is written into the outcome.
template<class Ws>
boost::asio::awaitable<bool> upgrade(Ws& ws, Link& link, Session& session, Target const& target, Outcome& outcome) {
    namespace asio = boost::asio;
    namespace beast = boost::beast;
    namespace websocket = beast::websocket;
    namespace http = beast::http;
    using home::HomeReach;
    auto const tuple = asio::as_tuple(asio::use_awaitable);
    beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(15));
    auto const token = session.token;
    ws.set_option(websocket::stream_base::decorator(
        [token](websocket::request_type& request) { request.set(http::field::authorization, "Bearer " + token); }));
    websocket::response_type response;
    auto [handshake] = co_await ws.async_handshake(response, target.host, connect_path(link.cloud_id()), tuple);
    if (handshake) {
        switch (response.result_int()) {
        case 401: outcome = {Ending::Refused, HomeReach::SignedOut}; break;
        case 403: outcome = {Ending::Refused, HomeReach::NotAMember}; break;
        case 410: outcome = {Ending::Refused, HomeReach::Gone}; break;
        default: break;
        }
        co_return false;
    }
    beast::get_lowest_layer(ws).expires_never();
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = std::chrono::seconds(15);
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws.set_option(timeouts);
    ws.text(true);
    co_return true;
}

}
