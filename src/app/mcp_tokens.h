// mcp_tokens: the tokens of the MCP clients the person allowed, kept in this computer's
// secret store ("tallowin MCP", one account per client id) so that they never sit in
// mcp.json or anywhere in the data root.
#pragma once

#include "app/secrets.h"
#include "host/mcp/server.h"

#include <memory>

namespace zorv_mac::mcp_tokens {

std::shared_ptr<zorv_host::mcp::KeptTokens> in(std::shared_ptr<secrets::Secrets> store);

}
