// gst_capture: Capture over GStreamer. A camera is one pipeline from its source through a
// tee: the preview branch (mirrored, as a person expects to see themselves) keeps the
// newest frame for the view; a photo is that frame turned back and saved as a JPEG; a clip
// is a branch added for the recording (H.264 and AAC in a QuickTime file) and ended with an
// end of stream when it stops or reaches its size limit. A recording is a pipeline of its
// own from the microphone to an AAC file (44.1 kHz, mono) whose level element gives the
// input's loudness.
//
// The camera is the first V4L2 device unless the options name a source (tests use
// videotestsrc and audiotestsrc); inside a sandbox access goes through the desktop's camera
// portal, elsewhere the system lets every program use its devices.
#pragma once

#include "app/capture.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zorv_mac::services {

// The system's default sound input.
inline constexpr char const* default_microphone = "autoaudiosrc";

struct CaptureOptions {
    std::string camera_source;  // a launch description; empty: the first V4L2 camera, if any
    std::string microphone_source = default_microphone;
    std::uint64_t clip_limit = capture::clip_limit_bytes;
    std::chrono::seconds recording_limit = capture::recording_limit;
    // Whether the camera comes through the desktop's camera portal; unset: inside a sandbox.
    std::optional<bool> portal;
};

std::shared_ptr<capture::Capture> gst_capture(CaptureOptions options = {});

}
