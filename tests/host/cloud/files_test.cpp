// Kept files of a cloud space go up with the space's carrier and come down in the
// background when a reader asks for one this computer doesn't hold.
#include "cloud_fixture.h"
#include "data/files/local_files.h"
#include "host/cloud/files.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/data_host/space_files.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <sstream>

namespace zorv_host::cloud {
namespace {

namespace fs = std::filesystem;
using zorv_core::files::FileRef;
using zorv_core::files::Hash;

TEST(CloudFiles, KeptFilesGoUpAndComeBackWhenAskedForOnceTheyAreHere) {
    cloud_test::CloudFixture cloud;
    auto ann_shared = cloud_test::ann_makes_shared(cloud, true);
    ASSERT_TRUE(ann_shared);
    auto& [ann, space] = *ann_shared;
    auto& link = *space.link();

    zorv_data::files::LocalFiles here(space.folder() / "files");
    std::string const bytes = "a picture, more or less";
    auto const hash = here.put(bytes).value();
    FileRef const file{hash, "sketch.png", "image/png", bytes.size(), std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    ASSERT_TRUE(share_files(space, {file}));
    fs::remove(here.path_of(hash));

    std::mutex lock;
    std::condition_variable told;
    int changes = 0;
    auto hearing = space.subscribe([&](zorv_core::host::DataChange const&) {
        {
            std::scoped_lock guard(lock);
            ++changes;
        }
        told.notify_all();
    });
    // Other news tells the space too: wait for the data change that brought the file.
    auto const here_now = [&] { return fs::exists(here.path_of(hash)); };
    auto const arrived = [&](int) {
        std::unique_lock guard(lock);
        auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!here_now() && std::chrono::steady_clock::now() < until) {
            auto const seen = changes;
            told.wait_for(guard, std::chrono::milliseconds(50), [&] { return changes != seen; });
        }
        return here_now();
    };

    // Missing here: none, and a download starts.
    EXPECT_FALSE(data_host::file_path(space, hash.text()));
    ASSERT_TRUE(arrived(0));
    auto const path = data_host::file_path(space, hash.text());
    ASSERT_TRUE(path);
    std::ifstream in(*path, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    EXPECT_EQ(read.str(), bytes);

    // A download that comes back changed is not kept; the next ask fetches it again.
    fs::remove(*path);
    cloud.service().control().change_next_file();
    int before = 0;
    {
        std::scoped_lock guard(lock);
        before = changes;
    }
    EXPECT_FALSE(data_host::file_path(space, hash.text()));
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return link.begin_fetching(hash.text()) && (link.end_fetching(hash.text()), true); }));
    EXPECT_FALSE(fs::exists(*path));
    EXPECT_FALSE(data_host::file_path(space, hash.text()));
    ASSERT_TRUE(arrived(before));
    EXPECT_TRUE(data_host::file_path(space, hash.text()));

    // Out of reach: nothing is fetched, and nothing can be added.
    fs::remove(*path);
    link.stop();
    link.fall_back(home::HomeReach::CutOff);
    EXPECT_FALSE(fetch_from_cloud(space, hash));
    EXPECT_FALSE(data_host::file_path(space, hash.text()));
    auto const refused = share_files(space, {file});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "“sketch.png” couldn't be added: tallowin cloud can't be reached right now. Try again once it's back.");
}

}
}
