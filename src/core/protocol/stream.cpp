/*
 * Finds a stream by its place in stream_names, whose order matches the enum.
 */
#include "core/protocol/stream.h"

namespace zorv_core::protocol {

json::Read<Stream> read_stream(json::Value const& value) {
    auto index = ZORV_TRY(json::read_variant(value, stream_names));
    return static_cast<Stream>(index);
}

}
