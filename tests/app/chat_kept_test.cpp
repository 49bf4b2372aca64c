/*
 * Tests how chat records travel between a space's folder on disk and its cloud, with an in-memory
 * cloud and a temporary folder in place of the real ones. Some tests hand records to a keeper,
 * which uploads them in the background; others call the free functions that reconcile or upload a
 * whole folder. What happened is then read from the cloud's list of uploads and from the records
 * left on disk. The fake's lock and condition variable let the keeper test hold one upload still
 * while it saves more.
 */
#include "app/chat_loop/kept.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

namespace kept = zorv_mac::chat_loop::kept;
namespace record = zorv_mac::chat_loop::record;
namespace fs = std::filesystem;
using zorv_core::protocol::KeptConversation;

// The other fields keep their defaults. `ms` is the time that reconciling compares with the
// cloud's listing.
record::Record titled(std::string id, std::string title, std::uint64_t ms) {
    record::Record r;
    r.id = std::move(id);
    r.title = std::move(title);
    r.updated_ms = ms;
    return r;
}

// A cloud of kept conversations in memory; the first upload can be held until released.
class FakeCloud final : public kept::Conversations {
public:
    fs::path dir;
    // Resetting this gives a space that has no cloud.
    std::optional<std::string> id = "cloud-1";
    std::vector<KeptConversation> listed;
    // Keyed by the id that was listed. The record inside may carry another id, as "moved" does
    // below.
    std::map<std::string, record::Record> stored;
    std::optional<kept::CloudProblem> list_problem;

    // Guards `uploads`, `started` and `released`; `changed` is signaled for both flags, so each
    // waiter checks its own.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<record::Record> uploads;
    bool hold_first = false;
    bool started = false;
    bool released = false;

    fs::path folder() const override { return dir; }
    std::optional<std::string> cloud_id() const override { return id; }
    zorv_core::Result<void, kept::CloudProblem> keep_conversation(std::string const&, record::Record const& r) override {
        std::unique_lock lock(mutex);
        // Worked out before `started` is set, so only the first call can be held. A later one
        // finds `started` true and goes straight through.
        bool first = uploads.empty() && !started;
        started = true;
        changed.notify_all();
        if (first && hold_first)
            changed.wait(lock, [&] { return released; });
        // Comes after the wait, so the list holds finished uploads in the order they finished.
        uploads.push_back(r);
        return {};
    }
    zorv_core::Result<std::vector<KeptConversation>, kept::CloudProblem> kept_conversations() override {
        if (list_problem)
            return zorv_core::make_unexpected(*list_problem);
        return listed;
    }
    zorv_core::Result<record::Record, kept::CloudProblem> kept_conversation(std::string const& id) override {
        auto found = stored.find(id);
        if (found == stored.end())
            return zorv_core::make_unexpected(kept::CloudProblem{"no such conversation", false});
        return found->second;
    }
};

struct Folder {
    // The process id and the test's name keep tests that run side by side out of each other's
    // folders.
    fs::path path = fs::temp_directory_path() / ("chat-kept-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() {
        // Clears what an earlier run with the same process id may have left, so a test sees only
        // the records it saves.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

TEST(ChatKept, ASpaceOnThisComputerHasNoKeeper) {
    auto cloud = std::make_shared<FakeCloud>();
    cloud->id.reset();
    EXPECT_FALSE(kept::CloudKeeper::for_space(cloud));
}

TEST(ChatKept, SavesDuringAHeldUploadLeadToOneUploadOfTheNewest) {
    auto cloud = std::make_shared<FakeCloud>();
    cloud->hold_first = true;
    {
        auto keeper = kept::CloudKeeper::for_space(cloud);
        ASSERT_TRUE(keeper);
        keeper->keep(titled("a", "first", 1));
        {
            // The later saves must come after the first upload has begun. Otherwise "second" could
            // replace "first" while it was still queued, and the count of two would not hold.
            std::unique_lock lock(cloud->mutex);
            cloud->changed.wait(lock, [&] { return cloud->started; });
        }
        keeper->keep(titled("a", "second", 2));
        keeper->keep(titled("a", "third", 3));
        keeper->keep(titled("a", "fourth", 4));
        {
            // The flag changes under the lock so that the upload cannot miss the signal between
            // checking `released` and going to sleep.
            std::lock_guard lock(cloud->mutex);
            cloud->released = true;
        }
        cloud->changed.notify_all();
        // Dropping waits for the queued upload.
    }
    // Four saves give two uploads: the one that was held, and one for whatever was newest when it
    // ended. The keeper is gone by now, so the list can be read without the lock.
    ASSERT_EQ(cloud->uploads.size(), 2u);
    EXPECT_EQ(cloud->uploads[0].title, "first");
    EXPECT_EQ(cloud->uploads[1].title, "fourth");
}

TEST(ChatKept, BroughtFromCloudReconcilesBothWays) {
    Folder space;
    FakeCloud cloud;
    cloud.dir = space.path;
    // Against a listed time of 5, the copy at 9 is uploaded, the one at 1 is replaced and the one
    // at 5 is left alone. "open" is older too, but the callback below reports it as open, so it
    // stays as it is.
    ASSERT_TRUE(titled("newer-here", "mine", 9).save(space.path));
    ASSERT_TRUE(titled("older-here", "mine", 1).save(space.path));
    ASSERT_TRUE(titled("same", "mine", 5).save(space.path));
    ASSERT_TRUE(titled("open", "mine", 1).save(space.path));
    // The last three must not be brought: the record of "moved" names itself "elsewhere", and the
    // other two ids hold characters such as dots and a slash that do not belong in a
    // conversation's file name.
    cloud.listed = {{"newer-here", 5}, {"older-here", 5}, {"same", 5}, {"open", 5}, {"only-there", 3},
                    {"moved", 3},      {"../escape", 7},  {"x.y", 7}};
    cloud.stored = {{"older-here", titled("older-here", "theirs", 5)},
                    {"open", titled("open", "theirs", 5)},
                    {"only-there", titled("only-there", "theirs", 3)},
                    {"moved", titled("elsewhere", "theirs", 3)},
                    {"../escape", titled("../escape", "theirs", 7)},
                    {"x.y", titled("x.y", "theirs", 7)}};
    auto brought = kept::brought_from_cloud(cloud, [](std::string const& id) { return id == "open"; });
    // In the order of the listing: the replaced record, then the one that was only in the cloud.
    ASSERT_EQ(brought.size(), 2u);
    EXPECT_EQ(brought[0].id, "older-here");
    EXPECT_EQ(brought[1].id, "only-there");
    ASSERT_EQ(cloud.uploads.size(), 1u);
    EXPECT_EQ(cloud.uploads[0].id, "newer-here");
    std::map<std::string, std::string> titles;
    for (auto const& r : record::Record::load_all(space.path))
        titles[r.id] = r.title;
    EXPECT_EQ(titles, (std::map<std::string, std::string>{
                          {"newer-here", "mine"}, {"older-here", "theirs"}, {"same", "mine"}, {"open", "mine"}, {"only-there", "theirs"}}));
    EXPECT_FALSE(fs::exists(space.path / "conversations" / ".json"));
    // This is the name "x.y" would get if its dot were dropped instead of the whole id being
    // refused.
    EXPECT_FALSE(fs::exists(space.path / "conversations" / "xy.json"));
}

TEST(ChatKept, AListingRefusedQuietlyBringsNothing) {
    Folder space;
    FakeCloud cloud;
    cloud.dir = space.path;
    // The caller gets an empty list, not an error. With no listing there is no id to ask about, so
    // the callback may be null.
    cloud.list_problem = kept::CloudProblem{"not a member", true};
    EXPECT_TRUE(kept::brought_from_cloud(cloud, nullptr).empty());
}

TEST(ChatKept, KeepEveryConversationUploadsNewestFirst) {
    Folder space;
    FakeCloud cloud;
    cloud.dir = space.path;
    // Saved oldest first, so finding "b" at the front shows that the uploads go by time and not by
    // the order of saving.
    ASSERT_TRUE(titled("a", "", 1).save(space.path));
    ASSERT_TRUE(titled("b", "", 2).save(space.path));
    kept::keep_every_conversation_in_cloud(cloud);
    ASSERT_EQ(cloud.uploads.size(), 2u);
    EXPECT_EQ(cloud.uploads[0].id, "b");
}

}
