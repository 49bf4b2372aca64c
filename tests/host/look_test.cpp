/*
 * Checks how a space gets its shown name and look, both for a space kept on this computer and for
 * one backed by a cloud link. Tests build a Scratch host, create or open a space in it, and read
 * results back through the functions of zorv_host::space. Local spaces are judged by their commit
 * count and activity log, cloud spaces by the link's outbox and kept copy. A folder turns into a
 * cloud space when a home::Cloud record is written into it before the space is opened.
 */
#include "host/space/look.h"

#include "data/store/store.h"
#include "host/cloud/link.h"
#include "host/space/sources.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using host_test::Scratch;
using zorv_core::protocol::SpaceLook;

TEST(SpaceName, FallsBackFromSpaceJsonToPersonalOrTheId) {
    Scratch scratch;
    auto home = *scratch.host().create_space("home");
    auto alpha = *scratch.host().create_space("alpha");
    EXPECT_EQ(zorv_host::space::name(home), "Personal");
    struct Case {
        char const* file;
        char const* home_name;
        char const* alpha_name;
    } const cases[] = {
        {R"({"name": "   "})", "Personal", "alpha"},
        {R"({"name": "  Our trip "})", "  Our trip ", "  Our trip "},  // as written
        {R"({"title": "x"})", "Personal", "alpha"},
        {"not json", "Personal", "alpha"},
    };
    // Both spaces get the same file, so a differing name comes only from the fallback. The files
    // are overwritten on each pass while the space objects stay, so a name remembered from an
    // earlier case would fail the next one.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.file);
        host_test::write_file(home.folder() / "space.json", c.file);
        host_test::write_file(alpha.folder() / "space.json", c.file);
        EXPECT_EQ(zorv_host::space::name(home), c.home_name);
        EXPECT_EQ(zorv_host::space::name(alpha), c.alpha_name);
    }
}

// Counts over the whole log, since each true from holds_alternative adds 1; the tests therefore
// compare running totals, not what the last step added.
std::size_t renames(zorv_host::space::Space const& space) {
    std::size_t count = 0;
    auto const log = space.store().value()->activity_log().value();
    for (auto const& entry : log)
        count += std::holds_alternative<zorv_data::audit::event::SpaceRenamed>(entry.what);
    return count;
}

TEST(SetLook, WritesACommitOnlyForAChangeAndLogsOnlyANewName) {
    Scratch scratch;
    auto space = *scratch.host().create_space("alpha");
    auto const commits = [&] { return space.size()->commits; };
    auto const start = commits();

    ASSERT_TRUE(zorv_host::space::set_look(space, {"Trip", "T", "blue"}));
    EXPECT_EQ(commits(), start + 1);
    EXPECT_EQ(renames(space), 0u);  // a first look is no rename
    EXPECT_EQ(space.newest_author(), "zorv:host");

    // The same look again leaves the count at start + 1: an equal look is accepted but writes
    // nothing.
    ASSERT_TRUE(zorv_host::space::set_look(space, {"Trip", "T", "blue"}));
    EXPECT_EQ(commits(), start + 1);

    // Only the colour differs here, which is worth a commit but no rename entry.
    ASSERT_TRUE(zorv_host::space::set_look(space, {"Trip", "T", "green"}));
    EXPECT_EQ(commits(), start + 2);
    EXPECT_EQ(renames(space), 0u);
    // Newest first with a limit of one makes front() the commit just written.
    zorv_data::store::ChangeQuery newest;
    newest.newest_first = true;
    newest.limit = 1;
    EXPECT_EQ(space.store().value()->changes(newest)->front().intent, "Call the space Trip");

    ASSERT_TRUE(zorv_host::space::set_look(space, {"Journey", "J", "green"}));
    EXPECT_EQ(commits(), start + 3);
    EXPECT_EQ(renames(space), 1u);
    EXPECT_EQ(zorv_host::space::kept_look(space), (SpaceLook{"Journey", "J", "green"}));
}

TEST(SetLook, ACloudSpaceAsksTheCloudOnlyWhenItIsReached) {
    Scratch scratch;
    fs::create_directories(scratch.space_folder("shared"));
    // The record must be in the folder before the host opens the space, because the link is
    // dereferenced right after.
    ASSERT_TRUE(zorv_host::home::write(zorv_host::home::Cloud{"c1"}, scratch.space_folder("shared")));
    auto space = *scratch.host().space("shared");
    auto& link = *space.link();
    // The scratch host keeps no sign-in.
    EXPECT_EQ(zorv_host::space::home_reach(space), zorv_host::home::HomeReach::SignedOut);
    auto refused = zorv_host::space::set_look(space, {"Ours", "O", "pink"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(),
              "This computer isn't signed in to tallowin cloud. What's kept there shows again once you sign in.");
    // A refused look leaves nothing in the kept copy, so no name shows that the cloud never got.
    EXPECT_EQ(zorv_host::space::kept_look(space), std::nullopt);

    // Setting the reach by hand is all it takes for the same look to be accepted and queued.
    link.set_reach(zorv_host::home::HomeReach::Reached);
    ASSERT_TRUE(zorv_host::space::set_look(space, {"Ours", "O", "pink"}));
    EXPECT_EQ(link.outbox().size(), 1u);
    EXPECT_EQ(zorv_host::space::name(space), "Ours");  // from the link's copy at once
}

}

namespace {

TEST(CloudSpace, AnswersFromTheLinksCopyWithoutAskingTheCloud) {
    Scratch scratch;
    fs::create_directories(scratch.space_folder("shared"));
    ASSERT_TRUE(zorv_host::home::write(zorv_host::home::Cloud{"c1"}, scratch.space_folder("shared")));
    auto space = *scratch.host().space("shared");
    zorv_core::protocol::Snapshot snapshot;
    // Commits go in newest first, from 30 down to 1, so the first of the 20 entries asked for
    // below is commit 30.
    for (std::uint64_t commit = 30; commit > 0; --commit)
        snapshot.activity.push_back({commit, "person:m1", "Change " + std::to_string(commit), 0, {"todo"}, false, {}});
    zorv_core::protocol::AppState todo;
    todo.id = "todo";
    todo.commit = 12;
    todo.sources.files = {{"app.json", "{}"}};
    snapshot.apps.push_back(todo);
    space.link()->keep(snapshot);

    auto const activity = zorv_host::space::activity(space, 20).value();
    ASSERT_EQ(activity.size(), 20u);
    EXPECT_EQ(activity.front().id, 30u);
    EXPECT_EQ(zorv_host::space::recorded_apps(space).value(), std::vector<std::string>{"todo"});
    EXPECT_EQ(zorv_host::space::sources_at(space, "todo", 12).value(), (zorv_host::space::Files{{"app.json", "{}"}}));
    EXPECT_EQ(zorv_host::space::sources_at(space, "todo", 11).value(), std::nullopt);

    auto const version = zorv_host::space::code_version(space, "todo");
    ASSERT_TRUE(version);
    // The app's commit stays 12, so the version has to take the reload count into account as well.
    space.link()->count_reload("todo");  // the cloud asked the app to reload
    EXPECT_NE(zorv_host::space::code_version(space, "todo"), version);
    EXPECT_TRUE(space.link()->outbox().empty());
}

}
