// hosted: the MCP server's view of the space host (HostAccess, SpaceAccess) over the real
// Host and its spaces. A space on this computer is read and written through its store;
// the person on this computer is the member reads are narrowed to and changes are made
// for. An app function runs on an engine of its own (function_call.h), and a client's
// change is taken back as a turn of the space host. Cloud spaces answer from the link's
// kept copy where it holds the answer; their reads, writes and calls go to the cloud over
// the link and wait for it a bounded time.
#pragma once

#include "host/mcp/space_access.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace zorv_host {
class Host;
}

namespace zorv_host::mcp {

std::shared_ptr<HostAccess> hosted(std::shared_ptr<Host> host, std::optional<std::filesystem::path> default_root);

}
