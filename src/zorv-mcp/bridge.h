// bridge: the stdio bridge's loop. Each line of standard input is one JSON-RPC message,
// forwarded unchanged as one POST; the server's answers go to standard output, one line
// each, flushed at once. Strictly one message at a time, so answers keep the requests'
// order. It ends, normally, at the end of input, on a line that is not UTF-8, or when
// standard output can't be written.
#pragma once

#include "zorv-mcp/config.h"
#include "zorv-mcp/relay.h"

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>

namespace zorv_mcp::bridge {

// Sends one line to the port; nothing when no answer came.
using Send = std::function<std::optional<relay::Posted>(std::uint16_t port, std::string_view line)>;

void run(config::Config const& config, std::istream& in, std::ostream& out, Send const& send);

}
