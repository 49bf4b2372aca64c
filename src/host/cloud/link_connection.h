// link_connection: the pieces of a link's connection thread that its units share. One
// attempt resolves and connects (link_connection.cpp), then upgrades the connection to a
// WebSocket, plain (link_plain.cpp) or through TLS (link_tls.cpp), and talks over it
// (link_talk.h). Each of these is a large instantiation of Beast's streams, so each has a
// unit of its own, and only the link's units include this header.
#pragma once

#include "host/cloud/link.h"
#include "host/cloud/link_session.h"

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace boost::asio {
class io_context;
}

namespace zorv_host::cloud::connection {

enum class Ending { Failed, Refused, Conversed, TooOld };

struct Outcome {
    Ending ending = Ending::Failed;
    home::HomeReach refused = home::HomeReach::CutOff;
    std::chrono::steady_clock::duration lived{};  // from the handshake to the end of the conversation
    bool closed = false;   // the cloud ended the conversation with a close frame
    std::uint16_t close_code = 0;  // its code, when it gave one
    bool faulted = false;  // it ended on a frame that breaks the WebSocket protocol
};

// Lets other threads reach the connection's executor only while it exists.
struct Door {
    std::mutex lock;
    boost::asio::io_context* context = nullptr;
    std::function<void()> on_poke;  // run on the executor
    std::function<void()> on_cut;

    void post(bool cut);
};

// One attempt: resolves, connects, and converses until the connection ends.
Outcome attempt(Link& link, Session& session);

// The conversation over a connected stream, plain or through TLS to `target.name`.
boost::asio::awaitable<void> converse_plain(boost::beast::tcp_stream stream, Link& link, Session& session,
                                            Target const& target, std::shared_ptr<Door> door, Outcome& outcome);
boost::asio::awaitable<void> converse_tls(boost::beast::tcp_stream stream, Link& link, Session& session,
                                          Target const& target, std::shared_ptr<Door> door, Outcome& outcome);

}
