// head: reading one HTTP/1.x request head (core/http_head.h, at most 64 fields), and what
// its fields say about the body and the connection.
#pragma once

#include "core/http_head.h"
#include "host/mcp/http.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace zorv_host::mcp::http {

using zorv_core::http_head::Head;
using zorv_core::http_head::decimal;

inline std::optional<Head> parse_head(std::string_view text) {
    return zorv_core::http_head::parse_head(text, max_fields);
}

// How the body is framed and whether the connection stays, or the status refusing it.
struct Framing {
    std::uint64_t length = 0;
    bool keep_alive = true;
};
std::variant<Framing, std::uint16_t> framing_of(Head const& head);

}
