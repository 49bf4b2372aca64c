/*
 * Checks how capture files get their names: a label, the local date and time to the second, and an
 * extension. Choosing a name also creates the file, so a later capture in the same second finds it
 * taken and gets the next number.
 */
#include "app/capture/named.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

namespace zorv_mac::capture {
namespace {

using zorv_core::format::Zone;

TEST(CaptureNames, EachCaptureReservesItsOwnFile) {
    zorv_test::TempRoot folder("capture-named");
    auto const berlin = Zone::named("Europe/Berlin").value();
    std::int64_t const moment = 1741352709000;  // 2025-03-07 13:05:09 UTC, 14:05:09 in Berlin
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        // The extra 400 ms stay within the same second, so they do not show in the name, and all
        // three rounds compete for 14.05.09.
        auto const path = named_at("Photo", "jpg", folder.path, moment + 400, berlin);
        ASSERT_TRUE(path) << path.error().to_string();
        EXPECT_TRUE(std::filesystem::exists(*path)) << "reserved when chosen";
        names.push_back(path->filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Photo 2025-03-07 at 14.05.09.jpg", "Photo 2025-03-07 at 14.05.09 (2).jpg",
                                               "Photo 2025-03-07 at 14.05.09 (3).jpg"}));
    // A folder entry of another kind (here a folder) also takes the name.
    std::filesystem::create_directory(folder.path / "Clip 2025-03-07 at 13.05.09.mov");
    EXPECT_EQ(named_at("Clip", "mov", folder.path, moment, Zone::utc())->filename(), "Clip 2025-03-07 at 13.05.09 (2).mov");

    auto const missing = named_at("Recording", "m4a", folder.path / "gone", moment, Zone::utc());
    ASSERT_FALSE(missing);
    // Finding the text at position 0 makes this a check of the beginning; the system's reason
    // after it is left open.
    EXPECT_EQ(missing.error().to_string().rfind("create " + (folder.path / "gone").string() + "/Recording 2025-03-07 at 13.05.09.m4a: ", 0), 0u)
        << missing.error().to_string();

    // This one reads the real clock, so only the label and the century can be compared.
    auto const now = named("Photo", "jpg", folder.path);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->filename().string().rfind("Photo 20", 0), 0u);
}

}
}
