// config: what the bridge reads once at start, from its environment alone (it takes no
// arguments): the data root, the client's token and an optional fixed port.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_mcp::config {

// The environment the bridge reads; null means unset.
struct Environment {
    char const* zorv_root = nullptr;
    char const* xdg_data_home = nullptr;
    char const* home = nullptr;
    char const* token = nullptr;
    char const* port = nullptr;
};

struct Config {
    std::optional<std::filesystem::path> root;  // none when it cannot be worked out
    std::string token;                          // as set, not trimmed; empty when unset
    std::optional<std::uint16_t> fixed_port;
};

Environment from_process();
Config read(Environment const& env);

// A port written as a decimal number from 0 to 65535 with an optional "+", blanks around it.
std::optional<std::uint16_t> port_number(std::string_view text);

// The port for the next message: the fixed one, else mcp.json's (read again each time, so
// a port changed in tallowin takes effect), else 7311 without a data root.
std::uint16_t port_for(Config const& config);

}
