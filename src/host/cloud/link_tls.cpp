/*
 * Carries a link's connection over TLS by wrapping the TCP stream in a TLS layer and a WebSocket
 * layer. After the TLS handshake it runs upgrade and, if that succeeds, talk on the same stream. A
 * failure before the upgrade returns with the outcome as the caller passed it.
 */
#include "host/cloud/link_talk.h"
#include "host/cloud/link_upgrade.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <map>
#include <string>

namespace zorv_host::cloud::connection {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// Makes a context on the first use of an authority path and keeps it for the life of the process,
// so the returned reference stays valid and certificate files changed later are not read again.
asio::ssl::context& tls_context(Trust const& trust) {
    // The system's store is loaded from its files, never from paths in the environment.
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<asio::ssl::context>> contexts;
    std::scoped_lock guard(lock);
    auto const key = trust.authority ? trust.authority->string() : std::string();
    auto& context = contexts[key];
    if (!context) {
        context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
        boost::system::error_code ec;
        // A given authority replaces the system's store; it is not added to it.
        if (trust.authority) {
            context->load_verify_file(*trust.authority, ec);
        } else {
            context->load_verify_file("/etc/ssl/certs/ca-certificates.crt", ec);
            context->add_verify_path("/etc/ssl/certs", ec);
        }
        context->set_verify_mode(asio::ssl::verify_peer);
    }
    return *context;
}

}

asio::awaitable<void> converse_tls(beast::tcp_stream stream, Link& link, Session& session, Target const& target,
                                   std::shared_ptr<Door> door, Outcome& outcome) {
    websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws(std::move(stream), tls_context(session.trust));
    auto& tls = ws.next_layer();
    // The name must be set before the handshake, since the server may choose its certificate by
    // it.
    if (!SSL_set_tlsext_host_name(tls.native_handle(), target.name.c_str()))
        co_return;
    tls.set_verify_callback(asio::ssl::host_name_verification(target.name));
    // This deadline covers the TLS handshake; upgrade sets a new one for its own.
    beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(15));
    auto [shaking] = co_await tls.async_handshake(asio::ssl::stream_base::client, asio::as_tuple(asio::use_awaitable));
    if (shaking)
        co_return;
    if (co_await upgrade(ws, link, session, target, outcome))
        co_await talk(ws, link, session, std::move(door), outcome);
}

}
