// mcp_settings: mcp.json in the data root, the settings of the MCP server that the program
// and its stdio bridge share: the port of the main endpoint and the outside clients the
// person allowed. Tokens are never in this file; they live in the system keyring.
//
// Reading never fails: a file that is missing, unreadable, not JSON, or not of this shape
// (a member of a client missing, a member given twice, a port outside 0 to 65535) gives the
// defaults, port 7311 and no clients. Unknown members are ignored.
#pragma once

#include "core/json.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_core::mcp_settings {

inline constexpr std::uint16_t default_port = 7311;

struct McpClient {
    std::string id;    // lowercase ASCII letters, digits and single hyphens; unique
    std::string name;  // as the person gave it, trimmed
    std::vector<std::string> spaces;
    bool writes = false;
    bool asks_first = true;
    std::int64_t allowed_at_ms = 0;
    bool operator==(McpClient const&) const = default;
};

struct Settings {
    std::uint16_t port = default_port;  // 0 lets the system choose each time it listens
    std::vector<McpClient> clients;     // in the order they were allowed
    bool operator==(Settings const&) const = default;
};

std::filesystem::path file_in(std::filesystem::path const& root);

// The settings a text holds, or nothing when it is not of their shape.
std::optional<Settings> read(std::string_view text);
Settings load(std::filesystem::path const& root);
// The port a client reaches the main endpoint on: the settings' port, or, when they let
// the system choose (0), the port the program listens on now, as it recorded it in the
// port-in-force file (7311 when none is recorded).
std::uint16_t port_in(std::filesystem::path const& root);

// "mcp-port" in the data root: the decimal port the program chose to listen on when the
// settings' port is 0.
std::filesystem::path port_in_force_file(std::filesystem::path const& root);
std::optional<std::uint16_t> read_port_in_force(std::filesystem::path const& root);

// A decimal port from 0 to 65535 (one leading "+" and surrounding white space allowed).
std::optional<std::uint16_t> port_number(std::string_view text);

// The members in the order of the records above.
json::Value to_json(Settings const& settings);

}
