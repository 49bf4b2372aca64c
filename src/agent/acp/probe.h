// probe: the one question detection asks an Agent Client Protocol agent: whether it takes
// pictures in prompts.
#pragma once

#include "agent/json.h"

#include <boost/asio/awaitable.hpp>

#include <optional>

namespace zorv_agent::wire {
class Wire;
}

namespace zorv_agent::acp {

// The params of the `initialize` request, the same for sessions and the probe.
json::Json initialize();
// Writes `initialize` and gives the answer's pictures mark; nothing when the exchange fails.
boost::asio::awaitable<std::optional<bool>> offers_pictures(wire::Wire& wire);

}
