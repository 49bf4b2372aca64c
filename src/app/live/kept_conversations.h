// kept_conversations: a cloud space's conversations as the chat loop keeps and brings them,
// over the cloud client's conversation calls with the space's own link and sign-in.
#pragma once

#include "app/chat_loop/kept.h"
#include "host/space.h"

#include <memory>

namespace zorv_mac::live {

// The conversations of the space in the cloud; a space on this computer has no cloud id,
// and every call about it fails quietly.
std::shared_ptr<chat_loop::kept::Conversations> conversations_in_cloud(zorv_host::space::Space space);

// Deletes the copy the cloud keeps of a conversation of the space; the problem is quiet
// when the space isn't reached (not a member, or gone).
zorv_core::Result<void, chat_loop::kept::CloudProblem> drop_in_cloud(zorv_host::space::Space const& space, std::string const& id);

}
