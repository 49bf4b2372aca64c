// capture: the camera and the microphone for the capture views of apps. The window asks
// whether the person allowed a device, asks for it, and opens a running camera (for photos,
// or for clips with or without sound) or a microphone for one view. Photos, clips and
// recordings are written into the folder the view names, each under a name of its own
// (capture/named.h); every result goes back as a file or a sentence for the person.
#pragma once

#include "ui/media/media.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace zorv_mac::capture {

using Device = zorv_ui::capture::Device;

enum class Access : std::uint8_t { Allowed, NotYetAsked, Refused };

// What the person reads when a capture cannot happen.
namespace sentence {
inline constexpr char const* no_camera = "This computer has no camera tallowin can use.";
inline constexpr char const* camera_busy = "The camera can't be turned on now. Another app may be using it.";
inline constexpr char const* photo_failed = "The photo could not be taken.";
inline constexpr char const* clip_failed = "The clip could not be recorded.";
inline constexpr char const* no_microphone = "This computer has no microphone tallowin can use.";
inline constexpr char const* microphone_busy = "The microphone can't be turned on now. Another app may be using it.";
inline constexpr char const* sound_failed = "The sound could not be recorded.";
}

// Clips stop by themselves at this size and are delivered as they are.
inline constexpr std::uint64_t clip_limit_bytes = 26'214'400;
// Recordings stop by themselves after this long.
inline constexpr std::chrono::seconds recording_limit{3000};

class Capture {
public:
    virtual ~Capture() = default;
    // The current permission, without asking.
    virtual Access access(Device device) = 0;
    // Asks the person; `done` gets whether the device is allowed, possibly later.
    virtual void request(Device device, std::function<void(bool)> done) = 0;
    // A running camera: with `clip` it records clips (with the microphone's sound too when
    // `sound` is set), otherwise it takes photos. It stops when the last handle goes.
    virtual std::shared_ptr<zorv_ui::capture::CameraFeed> camera(bool clip, bool sound, std::filesystem::path const& folder) = 0;
    // A microphone that records nothing yet.
    virtual std::shared_ptr<zorv_ui::capture::MicrophoneFeed> microphone(std::filesystem::path const& folder) = 0;
};

}
