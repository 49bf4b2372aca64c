// clients: the outside clients the person allows: their ids, their tokens and the settings
// file they are kept in (core/mcp_settings.h holds the file's records and reading).
#pragma once

#include "core/mcp_settings.h"
#include "core/result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_host::mcp::clients {

using zorv_core::mcp_settings::McpClient;
using zorv_core::mcp_settings::Settings;

// "zorv_" and 64 lowercase hex digits of the system's random source.
zorv_core::Result<std::string> fresh_token();

// The name's ASCII letters and digits in lowercase, other runs as single "-", at most 36
// bytes, "client" when nothing is left; "-2", "-3", ... after it while a client has it.
std::string id_for(std::string_view name, std::vector<McpClient> const& clients);

// Writes mcp.json in the data root atomically; failures read "write <path>: ...".
zorv_core::Result<void> save(std::filesystem::path const& root, Settings const& settings);

}
