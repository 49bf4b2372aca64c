/*
 * Collects the bridge's settings from environment variables: from_process() fetches the raw
 * values, read() checks them, and port_for() later picks the port.
 */
#include "zorv-mcp/config.h"

#include "core/data_root.h"
#include "core/mcp_settings.h"
#include "core/utf8.h"

#include <cstdlib>

namespace zorv_mcp::config {

Environment from_process() {
    return {std::getenv("ZORV_ROOT"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("ZORV_MCP_TOKEN"),
            std::getenv("ZORV_MCP_PORT")};
}

Config read(Environment const& env) {
    Config config;
    config.root = zorv_core::data_root::chosen({env.zorv_root, env.xdg_data_home, env.home});
    // An unset variable is a null pointer, hence the test first; a token that isn't UTF-8 counts
    // as not given.
    if (env.token && zorv_core::utf8::is_valid(env.token))
        config.token = env.token;
    if (env.port)
        config.fixed_port = port_number(env.port);
    return config;
}

std::optional<std::uint16_t> port_number(std::string_view text) { return zorv_core::mcp_settings::port_number(text); }

std::uint16_t port_for(Config const& config) {
    // A port from the environment comes first, then the one found under the data root, and the
    // default only without a root.
    if (config.fixed_port)
        return *config.fixed_port;
    if (!config.root)
        return zorv_core::mcp_settings::default_port;
    return zorv_core::mcp_settings::port_in(*config.root);
}

}
