// sockets: the WebSocket connections of the spaces, on Boost.Beast over one Asio thread
// ("zorv-dcloud-ws"). A connection is handed over by the HTTP server as a descriptor
// with its request head; the handshake, every read and every write run on that thread,
// and sending from any other thread is posted onto it, so that one write at a time goes
// out on each connection, in order. Closing waits for the queued writes.
#pragma once

#include "devcloud/http.h"
#include "devcloud/room.h"

#include <functional>
#include <memory>

namespace zorv_devcloud::sockets {

class Sockets {
public:
    Sockets();
    ~Sockets();
    Sockets(Sockets const&) = delete;
    Sockets& operator=(Sockets const&) = delete;

    // Takes the descriptor: answers the handshake of `request` and joins the room.
    void take(int descriptor, bool six, http::Request const& request, std::shared_ptr<room::Room> room,
              state::Signed who);
    // Every open connection's transport is cut, without a close frame.
    void cut_all();

private:
    struct Inner;
    std::unique_ptr<Inner> m_inner;
};

}
