#include "core/log.h"

#include <gtest/gtest.h>

namespace zorv_core::log {
namespace {

// Standard output is the type-check worker's answer channel, so records must stay off it;
// a message is written as it is, braces and all.
TEST(Log, RecordsGoToStandardErrorFromTheirLevelUp) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    warn("an app wrote {} and {:x}");
    debug("hidden at the starting level");
    set_level(Level::Debug);
    debug("shown once debug is on");
    set_level(Level::Warning);
    info("hidden below warnings");
    set_level(Level::Info);
    auto const out = testing::internal::GetCapturedStdout();
    auto const err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("[warning] an app wrote {} and {:x}\n"), std::string::npos) << err;
    EXPECT_NE(err.find("shown once debug is on"), std::string::npos) << err;
    EXPECT_EQ(err.find("hidden"), std::string::npos) << err;
}

}
}
