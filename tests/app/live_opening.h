// live_opening: the opening of the live state that the app tests start from: the data
// root, no program of its own to type-check in, secrets in memory, the blocking work on
// `pool`. A test sets what else it needs (the cloud, the compile service) on the result.
#pragma once

#include "app/live/opening.h"
#include "app/live/pool_asio.h"
#include "app/secrets/memory.h"

#include <filesystem>
#include <memory>
#include <utility>

namespace zorv_test {

inline zorv_mac::live::Opening live_opening(std::filesystem::path root, boost::asio::any_io_executor pool) {
    zorv_mac::live::Opening opening;
    opening.root = std::move(root);
    opening.program = "/nonexistent/tallowin";
    opening.mac.cloud_secrets = std::make_shared<zorv_mac::secrets::Memory>();
    opening.mac.mcp_secrets = std::make_shared<zorv_mac::secrets::Memory>();
    opening.pool = zorv_mac::live::pool_of(std::move(pool));
    return opening;
}

}
