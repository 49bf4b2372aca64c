// session: the adapter of agents spoken to over codex's protocol.
#pragma once

#include "agent/channel.h"
#include "agent/link.h"

#include <boost/asio/awaitable.hpp>

namespace zorv_agent::codex {

boost::asio::awaitable<void> run(link::SessionPlan& plan, link::Words& words, link::Link& link,
                                 channel::Receiver<link::Command>& commands, channel::Receiver<channel::Unit>& stop);

}
