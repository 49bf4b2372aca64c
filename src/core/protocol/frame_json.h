// protocol/frame_json: the text of a frame, as one WebSocket text message carries it.
//
// A frame is one compact JSON object with exactly the keys "seq", "stream" and "body",
// written in that order. Reading takes the keys in any order and ignores other keys;
// "seq" (a non-negative integer), "stream" (one of the nine names) and "body" (the body
// record of that stream) are each required once.
#pragma once

#include "core/json/read.h"
#include "core/protocol/frame.h"
#include "core/protocol/numbering.h"

#include <string>
#include <string_view>

namespace zorv_core::protocol {

std::string write_frame(DeviceFrame const& frame);
std::string write_frame(SpaceFrame const& frame);

// Numbers the body with the next seq of its stream and writes the frame.
std::string write_frame(Counters& counters, FromDevice body);
std::string write_frame(Counters& counters, FromSpace body);

json::Read<SpaceFrame> read_space_frame(std::string_view text);
json::Read<DeviceFrame> read_device_frame(std::string_view text);

}
