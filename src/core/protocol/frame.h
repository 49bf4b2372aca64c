// protocol/frame: one message of the cloud space protocol, in either direction.
//
// The stream of a frame is the variant of its body, never stored apart from it. `seq`
// is the frame's number on its stream (protocol/numbering.h).
//
// JSON form and numbering: protocol/frame_json.h.
#pragma once

#include "core/protocol/from_device.h"
#include "core/protocol/from_space.h"

#include <cstdint>

namespace zorv_core::protocol {

template<class Body>
struct Frame {
    std::uint64_t seq = 0;
    Body body;
    bool operator==(Frame const&) const = default;
};

using DeviceFrame = Frame<FromDevice>;  // what a device sends
using SpaceFrame = Frame<FromSpace>;    // what a space sends

}
