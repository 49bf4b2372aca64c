// gate: the checks every request to either MCP endpoint passes before any token is looked
// at (addressed to /mcp on this computer, not from a web page of another origin, a POST),
// the reading of a Bearer credential, and the constant-time match of a token.
#pragma once

#include "host/mcp/http.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_host::mcp {

// A refusal, or nothing when the request may go on to its token.
std::optional<http::Response> refused_before_the_token(http::Request const& request);

// Whether a Host or Origin host names this computer: 127.0.0.1, localhost or [::1], with or
// without a port.
bool on_this_computer(std::string_view host);

// The token of a "Bearer <token>" credential (the scheme in any case), or nothing.
std::optional<std::string> presented_token(std::string const* authorization);

// Whether two tokens are equal, in a time that depends only on their length.
bool same_token(std::string_view a, std::string_view b);

// The key of the last entry whose token equals `token`; every entry is compared.
template<class Key>
std::optional<Key> holder_of(std::string_view token, std::vector<std::pair<Key, std::string>> const& entries) {
    std::optional<Key> found;
    for (auto const& [key, kept] : entries)
        if (same_token(token, kept))
            found = key;
    return found;
}

}
