#include "agent/channel.h"

#include "agent/channel_asio.h"

namespace zorv_agent::channel::detail {

net::io_context& doorbells() {
    // Never destroyed: a bell may be dropped while static objects are destroyed at exit.
    static auto* const context = new net::io_context(1);
    return *context;
}

void ring(Bell& bell) { bell.slot.try_send(boost::system::error_code{}); }

}
