#include "host/space.h"

#include "data/store/store.h"
#include "host/home.h"
#include "host/space/sources.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using host_test::Scratch;

TEST(SpaceOpen, NewFolderGetsAppsStoreAndTheOfficialLayoutOnce) {
    Scratch scratch;
    auto space = scratch.host().create_space("notes");
    ASSERT_TRUE(space) << space.error().to_string();
    auto const folder = scratch.space_folder("notes");
    EXPECT_TRUE(fs::is_directory(folder / "apps"));
    EXPECT_TRUE(fs::is_regular_file(folder / "space.sqlite"));
    EXPECT_TRUE(fs::is_regular_file(folder / "apps/default-layout/app.json"));
    EXPECT_EQ(space->newest_author(), "zorv:host");
    auto const commits = space->size()->commits;

    scratch.host().close_space("notes");
    auto again = scratch.host().space("notes");
    ASSERT_TRUE(again) << again.error().to_string();
    EXPECT_EQ(again->size()->commits, commits);  // no second "Add Default Layout"
}

TEST(SpaceClose, ClosedSpaceRefusesStoreWork) {
    Scratch scratch;
    auto space = *scratch.host().create_space("alpha");
    space.close();
    EXPECT_EQ(space.store().error().to_string(), "the space alpha was closed");
    EXPECT_EQ(space.size(), std::nullopt);
    EXPECT_EQ(space.newest_author(), std::nullopt);
    zorv_core::host::Insert insert{"tasks", {}};
    auto written = space.write_edits("todo", {insert}, zorv_data::store::Stamp::make("person:m1", "Add"));
    EXPECT_EQ(written.error().to_string(), "the space alpha was closed");
    space.close();  // twice is fine
}

TEST(SpaceListeners, IdsContinueAcrossTheThreeLists) {
    Scratch scratch;
    auto space = *scratch.host().create_space("alpha");
    auto data = space.subscribe([](auto const&) {});
    auto events = space.hear([](auto const&) {});
    auto live = space.hear_live([](auto const&) {});
    EXPECT_EQ(data.id(), 0u);
    EXPECT_EQ(events.id(), 1u);
    EXPECT_EQ(live.id(), 2u);
}

}
