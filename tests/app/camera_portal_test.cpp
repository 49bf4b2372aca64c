// Run by camera_portal.sh against a mock portal; skipped otherwise.
#include "app/services/desktop_notices.h"
#include "app/services/gst_capture.h"

#include "gui/element.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace zorv_mac::services {
namespace {

TEST(CameraPortal, AsksThePortalForTheCamera) {
    char const* answer = std::getenv("ZORV_PORTAL_ANSWER");
    if (!answer)
        GTEST_SKIP() << "run by camera_portal.sh";
    bool const allowed = std::string_view(answer) == "0";
    CaptureOptions options;
    options.portal = true;
    auto capture = gst_capture(options);
    EXPECT_EQ(capture->access(capture::Device::Camera), capture::Access::NotYetAsked);
    EXPECT_EQ(capture->access(capture::Device::Microphone), capture::Access::Allowed);

    std::optional<bool> got;
    capture->request(capture::Device::Camera, [&](bool yes) { got = yes; });
    for (int i = 0; i < 500 && !got; ++i) {
        if (!dispatch_pending())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(got) << "the portal's answer never came";
    EXPECT_EQ(*got, allowed);
    EXPECT_EQ(capture->access(capture::Device::Camera), allowed ? capture::Access::Allowed : capture::Access::Refused);

    // A refused camera is never opened. (An allowed one would start on the portal's
    // PipeWire remote, which the mock cannot give.)
    if (!allowed) {
        zorv_test::TempRoot folder("camera-portal");
        auto camera = capture->camera(false, false, folder.path);
        EXPECT_EQ(camera->trouble(), std::string(capture::sentence::camera_busy));
        EXPECT_FALSE(camera->picture(gui::ObjectFit::Cover));
    }
}

}
}
