// sockets: the WebSocket connections of the spaces, on Boost.Beast over one Asio thread
// ("zorv-dcloud-ws"). A connection is handed over by the HTTP server as a descriptor
// with its request head; the handshake, every read and every write run on that thread,
// and sending from any other thread is posted onto it, so that one write at a time goes
// out on each connection, in order. Closing waits for the queued writes. What a
// connection hears goes to its room's inbox: no room's work runs on this thread.
//
// A connection is let go when it sends no hello within `hello_time` of its handshake (its
// transport a moment after the close, answered or not), or
// when nothing at all comes from it for `silence_time` (a ping goes out halfway, which
// every live peer answers). Each account holds at most `per_account` connections at once,
// and all of them together at most `most`: beyond it a newcomer takes the place of the
// connection that has been silent longest, so that the descriptors left serve requests and
// greetings. A connection's reads wait while its share of the room's inbox is full, and it
// is not counted silent meanwhile (what it sent waits unread, its pongs too); its receive
// buffer is kept small, so that little of what it sent waits behind the paused reads. News
// a peer leaves unread past `unsent_news` bytes ends its connection (1008), for it to come
// back to a fresh snapshot.
// A close frame whose code no endpoint may send (RFC 6455 §7.4: below 1000, the reserved
// ones, 1016-2999 and 5000 up) is answered with 1002.
#pragma once

#include "devcloud/http.h"
#include "devcloud/room.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace zorv_devcloud::sockets {

struct Limits {
    std::chrono::milliseconds hello_time{5000};
    std::chrono::milliseconds silence_time{20000};
    std::size_t per_account = 256;
    std::size_t most = 4096;
    std::size_t unsent_news = 16 * 1024 * 1024;
};

class Sockets {
public:
    explicit Sockets(Limits limits = {});
    ~Sockets();
    Sockets(Sockets const&) = delete;
    Sockets& operator=(Sockets const&) = delete;

    // Takes the descriptor: answers the handshake of `request` and joins the room. When
    // the account already holds as many connections as it may, the descriptor is left to
    // the caller and the refusal, which says the bound, comes back.
    std::optional<http::Response> take(int descriptor, bool six, http::Request const& request,
                                       std::shared_ptr<room::Room> room, state::Signed who);
    // Every open connection's transport is cut, without a close frame.
    void cut_all();
    // Every connection made with the session (its token's digest) closes with `code`.
    void close_session(std::string const& session, std::uint16_t code);

private:
    // At the bound of all connections, lets the longest silent one go.
    void make_room();
    struct Inner;
    std::unique_ptr<Inner> m_inner;
};

}
