#include "agent/channel.h"

#include "agent/channel_asio.h"

namespace zorv_agent::channel::detail {

void ring(Bell& bell) { bell.slot.try_send(boost::system::error_code{}); }

}
