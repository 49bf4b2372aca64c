// http_head: reading one HTTP/1.x request head. Our own reader, stricter than a general
// parser: no folded lines, no white space before a field's colon, no control bytes, at most
// a given number of fields. Both loopback servers (the MCP endpoints and the local cloud
// service) read their heads with it and decide framing and limits themselves; they write
// their status lines' reason phrases from here too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_core::http_head {

using Header = std::pair<std::string, std::string>;

struct Head {
    std::string method;
    std::string target;
    int minor = 1;  // the x of HTTP/1.x
    // In the order received; names as sent, values decoded as UTF-8 (each invalid
    // sequence made U+FFFD) and trimmed of white space.
    std::vector<Header> fields;
};

// A complete head: the request line and at most `max_fields` fields, each line ending in
// "\r\n" or "\n", and the empty line after them. Nothing for anything else.
std::optional<Head> parse_head(std::string_view text, std::size_t max_fields);

// The value of the first field named `name` (ASCII case-insensitive), or null.
std::string const* first_field(std::vector<Header> const& fields, std::string_view name);

// The registered reason phrase of a status ("Too Many Requests" for 429), or an empty text
// for a status that has none. Both servers write their status lines with it.
std::string_view reason_phrase(std::uint16_t status);

// ASCII digits, after at most one leading "+", at least one, fitting 64 bits.
std::optional<std::uint64_t> decimal(std::string_view text);

}
