// address: what counts as tallowin cloud's address, and the pieces of request addresses.
//
// An address is "https://" or "http://" and at least one more character, with no white
// space after the scheme; white space around it and every "/" at its end are dropped, and
// a port or a path is kept. A plain "http://" address sends the session token and every
// answer unencrypted, so it is taken only for this computer itself: a host that is
// "localhost", an IPv4 address in 127.0.0.0/8, or "[::1]".
#pragma once

#include "host/cloud/problem.h"

#include <string>
#include <string_view>

namespace zorv_host::cloud {

zorv_core::Result<std::string, CloudProblem> address_of(std::string_view text);

// The host of an address, as written between the scheme and the first "/" (port kept).
std::string_view host_of(std::string_view address);
// Whether the host names this computer: "localhost", 127.0.0.0/8 or [::1], port aside.
bool is_loopback_host(std::string_view host);
bool is_loopback_address(std::string_view address);

// One path segment percent-encoded: letters, digits and "-._~" stay, every other byte
// becomes "%XX", so an id can never add a segment, a query or a fragment.
std::string segment(std::string_view piece);
// A query key or value percent-encoded the same way.
inline std::string query_piece(std::string_view piece) { return segment(piece); }

// Whether signing in by a name alone is offered: only for a cloud on this computer, or
// in a development build.
bool offers_sign_in_by_name(std::string_view address);

}
