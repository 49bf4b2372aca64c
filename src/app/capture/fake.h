// fake: a Capture for the tests of its callers. Permissions are what the test sets, a
// request answers at once with what the test chose, and the camera and microphone are the
// feeds the test hands over (none when unset).
#pragma once

#include "app/capture.h"

#include <map>

namespace zorv_mac::capture {

class FakeCapture final : public Capture {
public:
    std::map<Device, Access> permissions;  // missing: not yet asked
    bool grant = true;
    std::shared_ptr<zorv_ui::capture::CameraFeed> camera_feed;
    std::shared_ptr<zorv_ui::capture::MicrophoneFeed> microphone_feed;
    struct CameraAsked {
        bool clip = false, sound = false;
        std::filesystem::path folder;
    };
    std::vector<CameraAsked> cameras_asked;

    Access access(Device device) override {
        auto found = permissions.find(device);
        return found == permissions.end() ? Access::NotYetAsked : found->second;
    }
    void request(Device device, std::function<void(bool)> done) override {
        permissions[device] = grant ? Access::Allowed : Access::Refused;
        done(grant);
    }
    std::shared_ptr<zorv_ui::capture::CameraFeed> camera(bool clip, bool sound, std::filesystem::path const& folder) override {
        cameras_asked.push_back({clip, sound, folder});
        return camera_feed;
    }
    std::shared_ptr<zorv_ui::capture::MicrophoneFeed> microphone(std::filesystem::path const&) override {
        return microphone_feed;
    }
};

}
