// esbuild_packet: the packets of the compiler's service protocol on its standard input and
// output. A packet is a little-endian u32 length, then a u32 of the request id shifted left
// by one with the low bit set on answers, then one value: a tag byte (0 null, 1 bool, 2 u32,
// 3 text, 4 bytes, 5 array, 6 map) and its body, texts and bytes as a u32 length and the
// bytes, arrays and maps as a u32 count and their items (a map's keys are texts without a tag).
#pragma once

#include "core/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_runtime::compile::esbuild {

// One transform: the command-line flags that set it up and the text to transform.
struct Transform {
    std::vector<std::string> flags;
    std::string input;
};

struct Packet {
    std::uint32_t id = 0;
    bool request = false;
    zorv_core::json::Value value;  // texts and bytes both as strings
};

// The whole packet, its length included, of a transform request.
std::string transform_request(std::uint32_t id, Transform const& transform);
// The whole packet of an answer to a request of the service's own, such as a ping.
std::string answer_packet(std::uint32_t id, zorv_core::json::Value const& value);
// A packet's body (what follows its length); nothing when it is malformed.
std::optional<Packet> read_packet(std::string_view body);

}
