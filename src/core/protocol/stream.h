// protocol/stream: the nine streams that sort the frames of the cloud space protocol.
//
// A frame's stream is the variant of its body; the names below are also the JSON
// spelling of the "stream" key. The order is the order of the bodies' variants in
// FromDevice and FromSpace.
#pragma once

#include "core/json/read.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace zorv_core::protocol {

enum class Stream { Space, Live, Sheet, Turn, Query, Write, Call, Stored, Search };

inline constexpr std::size_t stream_count = 9;

inline constexpr std::array<std::string_view, stream_count> stream_names{
    "space", "live", "sheet", "turn", "query", "write", "call", "stored", "search"};

constexpr std::string_view stream_name(Stream stream) { return stream_names[static_cast<std::size_t>(stream)]; }

json::Read<Stream> read_stream(json::Value const& value);

}
