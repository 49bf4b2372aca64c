/*
 * Decides from the headers and the path alone whether a request may go on, and supplies the parts
 * for matching its token afterwards. The checks run from path to Host to Origin to method, and the
 * first that fails picks the status.
 */
#include "host/mcp/gate.h"

#include "host/mcp/http/head.h"

#include "core/ascii.h"
#include "core/white_space.h"

namespace zorv_host::mcp {

std::optional<http::Response> refused_before_the_token(http::Request const& request) {
    // The query is cut off first, so "/mcp?x=1" passes while "/mcp/" gets the 404.
    auto const path = std::string_view(request.path).substr(0, request.path.find('?'));
    if (path != "/mcp")
        return http::Response::words(404, "tallowin answers MCP at /mcp.");
    auto const* host = request.header("host");
    if (!host || !on_this_computer(*host))
        return http::Response::words(403, "tallowin answers only requests addressed to 127.0.0.1.");
    // Programs other than browsers usually send no Origin, so a missing one passes. "null" has
    // neither scheme, leaves rest empty and is refused.
    if (auto const* origin = request.header("origin")) {
        std::string_view rest;
        if (origin->size() > 6 && origin->starts_with("http://"))
            rest = std::string_view(*origin).substr(7);
        else if (origin->size() > 6 && origin->starts_with("https://"))
            rest = std::string_view(*origin).substr(8);
        if (rest.empty() || !on_this_computer(rest))
            return http::Response::words(403, "tallowin doesn't answer web pages.");
    }
    if (request.method != "POST")
        return http::Response::words(405, "tallowin takes each MCP message as a POST and sends nothing unasked.")
            .with("Allow", "POST");
    return std::nullopt;
}

bool on_this_computer(std::string_view host) {
    host = zorv_core::white_space::trimmed(host);
    std::string_view name;
    if (host.starts_with("[")) {
        name = host.substr(1);
        name = name.substr(0, name.find(']'));
    } else {
        name = host.substr(0, host.rfind(':'));
    }
    return zorv_core::ascii::equal_ignoring_case(name, "127.0.0.1") || zorv_core::ascii::equal_ignoring_case(name, "localhost") ||
           zorv_core::ascii::equal_ignoring_case(name, "::1");
}

std::optional<std::string> presented_token(std::string const* authorization) {
    if (!authorization)
        return std::nullopt;
    auto const text = zorv_core::white_space::trimmed(*authorization);
    auto const space = text.find(' ');
    // The text is already trimmed, so "Bearer " alone has no space left and yields nothing; a
    // token returned here is never empty.
    if (space == std::string_view::npos || !zorv_core::ascii::equal_ignoring_case(text.substr(0, space), "bearer"))
        return std::nullopt;
    return std::string(zorv_core::white_space::trimmed(text.substr(space + 1)));
}

bool same_token(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    unsigned char differ = 0;
    // Differences only add bits: 'a' against 'b' leaves 3 in differ, and no later pair can clear
    // it.
    for (std::size_t i = 0; i < a.size(); ++i)
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    // Read through a volatile, so that the compiler cannot end the loop at the first difference.
    volatile unsigned char const seen = differ;
    return seen == 0;
}

}
