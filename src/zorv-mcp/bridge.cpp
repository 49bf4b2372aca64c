/*
 * Reads a line, sends it and writes the answer, if there is one, before reading the next.
 */
#include "zorv-mcp/bridge.h"

#include "core/utf8.h"
#include "core/white_space.h"

#include <string>

namespace zorv_mcp::bridge {

void run(config::Config const& config, std::istream& in, std::ostream& out, Send const& send) {
    std::string line;
    while (std::getline(in, line)) {
        // std::getline removes only the '\n', so input with CRLF line ends still carries a '\r'.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!zorv_core::utf8::is_valid(line))
            return;
        if (zorv_core::white_space::trimmed(line).empty())
            continue;
        auto const id = relay::request_id(line);
        // The port is looked up again for every message rather than once at the start.
        auto const posted = send(config::port_for(config), line);
        auto const output = relay::output_for(id, posted);
        if (!output)
            continue;
        out << *output << '\n';
        out.flush();
        if (!out)
            return;
    }
}

}
