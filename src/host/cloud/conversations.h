// conversations: the conversations a cloud space keeps in the cloud, listed, read whole
// (at most 16 MiB), kept and dropped with the space's signed-in carrier. Each id is one
// escaped path segment. All block: run them on a worker thread. A space on this computer
// keeps its conversations here: it lists none, keeps and drops without a word, and reading
// one is refused.
#pragma once

#include "core/protocol/state.h"
#include "host/cloud/carrier.h"
#include "host/space.h"

#include <string>
#include <vector>

namespace zorv_host::cloud {

Cloud<std::vector<zorv_core::protocol::KeptConversation>> kept_conversations(space::Space const& space);
Cloud<zorv_core::json::Value> kept_conversation(space::Space const& space, std::string const& id);
Cloud<void> keep_conversation(space::Space const& space, std::string const& id, zorv_core::json::Value const& record);
Cloud<void> drop_conversation(space::Space const& space, std::string const& id);

}
