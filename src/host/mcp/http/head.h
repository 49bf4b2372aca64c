// head: reading one HTTP/1.x request head, and what its fields say about the body and the
// connection. Our own reader, stricter than a general parser: no folded lines, no white
// space before a field's colon, no control bytes, at most 64 fields.
#pragma once

#include "host/mcp/http.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_host::mcp::http {

struct Head {
    std::string method;
    std::string target;
    int minor = 1;  // the x of HTTP/1.x
    std::vector<Header> fields;  // values decoded and trimmed as Request gives them
};

// A complete head: the request line and the fields, each line ending in "\r\n" or "\n",
// and the empty line after them. Nothing for anything else.
std::optional<Head> parse_head(std::string_view text);

// How the body is framed and whether the connection stays, or the status refusing it.
struct Framing {
    std::uint64_t length = 0;
    bool keep_alive = true;
};
std::variant<Framing, std::uint16_t> framing_of(Head const& head);

// ASCII digits, after at most one leading "+", at least one, fitting 64 bits.
std::optional<std::uint64_t> decimal(std::string_view text);

}
