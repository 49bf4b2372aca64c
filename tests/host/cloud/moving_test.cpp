// Moving a space to the local cloud service and bringing it back, with the snapshot packed
// to a file and checked by sqlite3 where the cloud restored it.
#include "cloud_fixture.h"
#include "data/sqlite/file.h"
#include "data/store/snapshot.h"
#include "data/store/sqlite_store.h"
#include "fixtures/temp_path.h"
#include "host/cloud/moving.h"
#include "host/cloud/sign_in.h"
#include "host/home.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace zorv_host::cloud {
namespace {

namespace fs = std::filesystem;
namespace protocol = zorv_core::protocol;
using zorv_data::DataError;
namespace step = moving::moving_step;

// Returns what the sqlite3 command prints, with its line end, so a sound database gives "ok\n". If
// the pipe can't be opened or the command prints something else, the text differs and the
// comparison in the test fails.
std::string integrity_of(fs::path const& file) {
    auto const command = "sqlite3 '" + file.string() + "' 'PRAGMA integrity_check'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "no sqlite3";
    std::string out;
    char buffer[256];
    // fread gives 0 at the end of the output, which ends the loop. The buffer isn't
    // null-terminated, so exactly n bytes are appended.
    while (auto n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

TEST(CloudPack, ASpaceThatKeepsChangingIsWrittenOnTheThirdTryOrRefused) {
    fs::path const folder = zorv_test::temp_path("cloud-pack");
    // Clears what an earlier, interrupted run may have left, so the test starts from an empty
    // store.
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto store = zorv_data::store::SqliteStore::open(zorv_data::sqlite::SqliteFile::open((folder / "s.sqlite").string()).value()).value();
    int calls = 0;
    // Reports a conflict on calls 1 and 2 and takes a real snapshot from call 3 on. It holds store
    // and calls by reference, so it mustn't be called after the store is reset.
    auto const changing_twice = [&]() -> zorv_core::Result<zorv_data::snapshot::Snapshot, DataError> {
        if (++calls <= 2)
            return tl::make_unexpected(DataError::conflict("changed"));
        return zorv_data::store::snapshot_of(store);
    };
    // A longer file first: the third attempt must truncate it.
    { std::ofstream(folder / "out", std::ios::binary) << std::string(1 << 20, 'x'); }
    auto const packed = carrier::pack(changing_twice, folder / "out");
    ASSERT_TRUE(packed) << debug(packed.error());
    // Two conflicts and one success: pack asks for a new snapshot on each attempt.
    EXPECT_EQ(calls, 3);
    EXPECT_GT(*packed, 0u);
    // The file held 1 << 20 = 1048576 bytes of x before. Had the old tail stayed, the size would
    // exceed the count that pack returned.
    EXPECT_EQ(fs::file_size(folder / "out"), *packed);

    auto const always = [&]() -> zorv_core::Result<zorv_data::snapshot::Snapshot, DataError> {
        return tl::make_unexpected(DataError::conflict("changed"));
    };
    // A source that conflicts every time must end in a refusal, not in an endless loop.
    auto const refused = carrier::pack(always, folder / "out");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), CloudProblem::failed("the space kept changing while it was being written out"));
    // calls is already 3, so the snapshot succeeds at once and the failure can only come from the
    // path, whose parent folders don't exist.
    auto const unwritable = carrier::pack(changing_twice, folder / "no" / "such" / "out");
    ASSERT_FALSE(unwritable);
    EXPECT_TRUE(unwritable.error().is<problem::Failed>()) << debug(unwritable.error());
    // Lets go of the store before its folder is deleted beneath it.
    store.reset();
    fs::remove_all(folder);
}

// Checks the move from three sides: the steps reported to the caller, the files in the local
// folder and the database that the cloud restored. Then it brings the apps back under another
// name.
TEST(CloudMoving, ASpaceMovesToTheCloudAndItsAppsComeBackToANewSpace) {
    cloud_test::CloudFixture cloud;
    auto& ann = cloud.root("ann");
    ASSERT_TRUE(sign_in_to_cloud_by_name(ann, "Ann", "a"));
    auto const local = ann.open_space("alpha", true);
    ASSERT_TRUE(local);
    // Taken before the move, because the same folder is examined afterwards as the cloud space's.
    auto const folder = local->folder();
    EXPECT_FALSE(copy_left_on_this_mac(ann, "alpha"));

    std::vector<moving::Moving> steps;
    auto const moved = move_to_cloud(ann, "alpha", {"Alpha", "A", "green"}, [&](moving::Moving const& m) { steps.push_back(m); });
    ASSERT_TRUE(moved) << debug(moved.error());
    // Four is the least possible: Preparing, a Sending with nothing sent, a Sending with
    // everything sent, and Finishing. The two Sending steps can't be one, since the total is above
    // 0.
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps.front(), moving::Moving(step::Preparing{}));
    EXPECT_EQ(steps.back(), moving::Moving(step::Finishing{}));
    auto const first = std::get<step::Sending>(steps[1]);
    // The step just before Finishing; std::get throws if it is of another kind.
    auto const last = std::get<step::Sending>(steps[steps.size() - 2]);
    EXPECT_EQ(first.sent, 0u);
    EXPECT_GT(first.total, 0u);
    EXPECT_EQ(last.sent, last.total);  // no kept files: the snapshot is all

    // The folder is the cloud space's now; the store files are put aside unchanged.
    EXPECT_FALSE(fs::exists(folder / "moving.snapshot"));
    EXPECT_FALSE(fs::exists(folder / "space.sqlite"));
    EXPECT_EQ(copy_left_on_this_mac(ann, "alpha"), folder / "left-on-this-mac");
    EXPECT_TRUE(fs::exists(folder / "left-on-this-mac" / "space.sqlite"));
    // The folder's home now names the cloud space by the id that the move returned.
    EXPECT_EQ(home::read_checked(folder).value(), home::Home(home::Cloud{*moved}));
    // Looks directly into the service's own state folder, so the check doesn't depend on what the
    // link reports.
    EXPECT_EQ(integrity_of(cloud.folder() / "state" / "spaces" / *moved / "space.sqlite"), "ok\n");
    auto const reopened = ann.space("alpha");
    ASSERT_TRUE(reopened);
    ASSERT_TRUE(reopened->in_cloud());
    auto& link = *reopened->link();
    // Both conditions are needed: being reached doesn't by itself show that the list of apps has
    // arrived.
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return link.reach() == home::HomeReach::Reached && !link.app_ids().empty(); }));
    EXPECT_EQ(link.look(), (protocol::SpaceLook{"Alpha", "A", "green"}));

    // A cloud space doesn't move again.
    auto const again = move_to_cloud(ann, "alpha", {"Alpha", "A", "green"});
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), CloudProblem::failed("the space alpha doesn't live on this computer"));

    // Its apps come back as a new space here; the cloud space stays.
    auto const brought = bring_to_this_mac(ann, "alpha", "beta");
    ASSERT_TRUE(brought) << debug(brought.error());
    // The look is returned to the caller and matches the one given to move_to_cloud.
    EXPECT_EQ(*brought, (protocol::SpaceLook{"Alpha", "A", "green"}));
    auto const beta = ann.space("beta");
    ASSERT_TRUE(beta);
    EXPECT_FALSE(beta->in_cloud());
    EXPECT_TRUE(ann.space("alpha")->in_cloud());
    auto const local_again = bring_to_this_mac(ann, "beta", "gamma");
    ASSERT_FALSE(local_again);
    EXPECT_EQ(local_again.error(), CloudProblem::failed("the space beta lives on this computer already"));
    // Out of the cloud's reach nothing is asked.
    link.stop();
    link.fall_back(home::HomeReach::CutOff);
    // The refusal has to come before any folder is made for delta, which the next check confirms.
    EXPECT_EQ(bring_to_this_mac(ann, "alpha", "delta").error(), no_answer());
    EXPECT_FALSE(fs::exists(ann.space_dir("delta").value()));
}

TEST(CloudMoving, AFolderThatCantBeSwitchedKeepsItsStoreAndReopensHere) {
    cloud_test::CloudFixture cloud;
    auto& ann = cloud.root("ann");
    ASSERT_TRUE(sign_in_to_cloud_by_name(ann, "Ann", "a"));
    auto const folder = ann.open_space("alpha", true).value().folder();
    // The space is closed first because its folder is about to be changed by hand.
    ann.close_space("alpha");
    // home.json can't be replaced by a rename while a folder stands in its place.
    bool const had_home = fs::exists(folder / "home.json");
    if (had_home)
        fs::rename(folder / "home.json", folder / "home.kept");
    // The inner folder keeps home.json from being empty, so a plain remove can't clear it away
    // either.
    fs::create_directories(folder / "home.json" / "blocker");
    auto const switched = to_cloud::switch_to(folder, "c1");
    ASSERT_FALSE(switched);
    // Together these two checks show that the store wasn't left in the put-aside folder.
    EXPECT_TRUE(fs::exists(folder / "space.sqlite"));
    EXPECT_FALSE(fs::exists(folder / "left-on-this-mac" / "space.sqlite"));
    // The blockage must go before the space is opened again, since its home is read from this very
    // path.
    fs::remove_all(folder / "home.json");
    if (had_home)
        fs::rename(folder / "home.kept", folder / "home.json");
    auto const space = ann.space("alpha");
    ASSERT_TRUE(space);
    EXPECT_FALSE(space->in_cloud());
}

}
}
