// opening: what Live::open is given besides the data root; the start-up fills it, tests
// with fakes and their own agent search.
#pragma once

#include "app/chat_loop/conversations.h"
#include "app/live/cloud.h"
#include "app/live/controller.h"
#include "app/live/task.h"

#include "agent/hub.h"
#include "host/mcp/caller.h"

#include <chrono>
#include <filesystem>
#include <memory>

namespace zorv_mac::live {

struct Opening {
    std::filesystem::path root;
    std::filesystem::path program;  // started again as the type-check worker
    Mac mac;
    Pool pool;      // the blocking pool
    Pool ui;        // the UI loop, which wakes for approval requests
    std::shared_ptr<cloud::Client> cloud;                          // none: the host's own, cloud::of_host
    std::shared_ptr<chat_loop::conversations::Store> chats;        // none: conversations::none()
    // The compile service and the TypeScript front end; started here when absent.
    std::shared_ptr<zorv_runtime::compile::CompileService> compiler;
    std::shared_ptr<zorv_check::syntax::Frontend> frontend;
    zorv_agent::hub::Options agents;
    // How long an MCP server waits for the person's answer.
    std::chrono::milliseconds approval_wait = zorv_host::mcp::approval_limit;
};

}
