#include "host/mcp/http/head.h"

#include "core/ascii.h"

namespace zorv_host::mcp::http {

std::variant<Framing, std::uint16_t> framing_of(Head const& head) {
    using zorv_core::http_head::first_field;
    if (first_field(head.fields, "transfer-encoding"))
        return std::uint16_t{411};
    Framing framing;
    if (auto const* length = first_field(head.fields, "content-length")) {
        auto const value = decimal(*length);
        if (!value)
            return std::uint16_t{400};
        if (*value > max_body_bytes)
            return std::uint16_t{413};
        framing.length = *value;
    }
    framing.keep_alive = head.minor >= 1;
    if (auto const* connection = first_field(head.fields, "connection")) {
        if (zorv_core::ascii::equal_ignoring_case(*connection, "close"))
            framing.keep_alive = false;
        else if (zorv_core::ascii::equal_ignoring_case(*connection, "keep-alive"))
            framing.keep_alive = true;
    }
    return framing;
}

}
