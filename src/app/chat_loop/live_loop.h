// live_loop: the chat loop of a stored conversation of the live state's spaces, reaching
// the live state's agent hub and chat MCP listener.
#pragma once

#include "app/chat_loop/loop.h"
#include "app/live/live.h"

#include <memory>
#include <string>

namespace zorv_mac::chat_loop {

// None when the space does not open. The caller starts ChatLoop::run on `executor` (a
// strand); the space's blocking work goes to the live state's pool. `cloud`:
// where the loop keeps its saved records in the cloud, if anywhere.
std::shared_ptr<ChatLoop> for_live(live::Live& live, std::string const& space_id, record::Record record,
                                   channel::Sender<model::chat::Conversation> snapshots, boost::asio::any_io_executor executor,
                                   std::shared_ptr<kept::Conversations> cloud = nullptr);

}
