/*
 * Checks the default options and how the time zone is read from TZ, whose earlier value is put
 * back at the end.
 */
#include "runtime/options.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using zorv_runtime::Options;

TEST(Options, DefaultsAndTheSystemZone) {
    Options options;
    EXPECT_EQ(std::get<std::chrono::nanoseconds>(options.budget), std::chrono::seconds(2));
    EXPECT_EQ(options.memory, 268435456u);
    EXPECT_EQ(options.weeks_on, 7);
    EXPECT_FALSE(options.zone.empty());
    char const* saved = std::getenv("TZ");
    // Copied, because the setenv calls below may invalidate the pointer getenv gave.
    std::string kept = saved ? saved : "";
    ::setenv("TZ", ":Asia/Tokyo", 1);
    // The leading colon of ":Asia/Tokyo" is not part of the zone name.
    EXPECT_EQ(Options::system_zone(), "Asia/Tokyo");
    ::setenv("TZ", "../../etc/passwd", 1);  // not a zone name: the system's own zone is used
    EXPECT_NE(Options::system_zone(), "../../etc/passwd");
    if (saved)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
}

}
