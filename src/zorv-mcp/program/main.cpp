// tallowin-mcp: the stdio bridge an MCP client starts when it speaks MCP only over
// standard input and output. It reads its environment (ZORV_ROOT, ZORV_MCP_TOKEN,
// ZORV_MCP_PORT), takes no arguments and always exits with status 0.
#include "zorv-mcp/bridge.h"
#include "zorv-mcp/config.h"
#include "zorv-mcp/post.h"

#include <csignal>
#include <iostream>

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    auto const config = zorv_mcp::config::read(zorv_mcp::config::from_process());
    zorv_mcp::post::Poster poster;
    zorv_mcp::bridge::run(config, std::cin, std::cout, [&](std::uint16_t port, std::string_view line) -> std::optional<zorv_mcp::relay::Posted> {
        if (!poster.ready())
            return std::nullopt;
        return poster.send(port, config.token, line);
    });
    return 0;
}
