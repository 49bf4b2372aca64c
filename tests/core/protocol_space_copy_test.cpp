/*
 * Runs apply() on a small hand-built Snapshot with one piece of space news at a time, then
 * compares what the copy holds. The helpers give app states, activities and a filled copy, so each
 * test spells out just the parts it is about. Several tests compare whole snapshots, which also
 * catches a change to a field the news did not carry. The last test reads one app's commit out of
 * a copy.
 */
#include "core/protocol/space_copy.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::protocol;

namespace {

// The id is copied into the state before it is moved into the manifest; moving it first would
// leave state.id with an unspecified text.
AppState app_state(std::string id, std::optional<std::uint64_t> commit) {
    AppState state;
    state.id = id;
    state.manifest.id = std::move(id);
    state.commit = commit;
    return state;
}

Activity activity(std::uint64_t commit, std::string intent = "Change") {
    return Activity{commit, "person:m1", std::move(intent), 0, {}, false, std::nullopt};
}

// The look, the own layout and a false chat_reads_data differ from an empty Snapshot, so news that
// wrongly reset one of them would show in a comparison.
Snapshot copy_with(std::vector<AppState> apps, std::vector<Activity> activities = {}) {
    Snapshot copy;
    copy.commit = 1;
    copy.look = SpaceLook{"Home", "H", "#2160E8"};
    copy.apps = std::move(apps);
    copy.activity = std::move(activities);
    copy.own_layout = OwnLayout{};
    copy.chat_reads_data = false;
    return copy;
}

std::vector<std::string> ids_of(std::vector<AppState> const& apps) {
    std::vector<std::string> ids;
    for (auto const& state : apps)
        ids.push_back(state.id);
    return ids;
}

}

TEST(ProtocolSpaceCopy, LandedWithoutOptionalPartsChangesOnlyCommitAndApps) {
    auto copy = copy_with({app_state("notes", 1), app_state("tasks", 1)});
    auto expected = copy;
    apply(copy, Landed{7, {}, {}, {app_state("tasks", 7), app_state("chat", 7)}, {}, {}, {}});
    expected.commit = 7;
    expected.apps = {app_state("notes", 1), app_state("tasks", 7), app_state("chat", 7)};  // replaced in place, new ones last
    EXPECT_EQ(copy, expected);
}

TEST(ProtocolSpaceCopy, LandedReplacesWhatItCarries) {
    auto copy = copy_with({app_state("notes", 1)});
    apply(copy, Landed{8, {}, SpaceLook{"Work", "W", "#000000"}, {}, {}, OwnLayout{{}, 8, 1, {}, {}}, true});
    EXPECT_EQ(copy.look, (SpaceLook{"Work", "W", "#000000"}));
    EXPECT_EQ(copy.own_layout->commit, 8u);
    EXPECT_TRUE(copy.chat_reads_data);
}

TEST(ProtocolSpaceCopy, LandedActivityGoesFirstOncePerCommitAndTheListKeepsTwenty) {
    std::vector<Activity> twenty;
    // Newest first, 20 down to 1. The counter is unsigned, so the loop has to stop at 1: a
    // condition of >= 0 would hold forever.
    for (std::uint64_t commit = 20; commit >= 1; --commit)
        twenty.push_back(activity(commit));
    auto copy = copy_with({}, twenty);

    // Commit 12 is in the list already, so its old entry goes and the new one leads: 12, 20, 19
    // ... 13, 11 ... 1, still twenty. The match is on the activity's own commit, not on the landed
    // 21.
    apply(copy, Landed{21, activity(12, "Again"), {}, {}, {}, {}, {}});
    ASSERT_EQ(copy.activity.size(), 20u);
    EXPECT_EQ(copy.activity[0], activity(12, "Again"));
    EXPECT_EQ(std::count_if(copy.activity.begin(), copy.activity.end(), [](Activity const& a) { return a.commit == 12; }), 1);

    apply(copy, Landed{22, activity(22), {}, {}, {}, {}, {}});
    ASSERT_EQ(copy.activity.size(), 20u);
    EXPECT_EQ(copy.activity[0].commit, 22u);
    EXPECT_EQ(copy.activity[1].commit, 12u);
    EXPECT_EQ(copy.activity.back().commit, 2u);  // the oldest fell off
}

TEST(ProtocolSpaceCopy, AnAppBothLandedAndRemovedIsGone) {
    auto copy = copy_with({app_state("notes", 1), app_state("tasks", 1)});
    // "chat" arrives and is removed in the same news, so removals have to win over landed apps;
    // done the other way round, "chat" would stay.
    apply(copy, Landed{9, {}, {}, {app_state("chat", 9)}, {"chat", "notes"}, {}, {}});
    EXPECT_EQ(ids_of(copy.apps), std::vector<std::string>{"tasks"});
}

TEST(ProtocolSpaceCopy, SnapshotReplacesPeopleReplaceMembersWelcomeChangesNothing) {
    auto copy = copy_with({app_state("notes", 1)});
    auto const before = copy;
    apply(copy, Welcome{1, version::Version{1, 0, 0}, host::Member{"m1", "Ann", "blue"}, 40});
    EXPECT_EQ(copy, before);

    MemberState ann{host::Member{"m1", "Ann", "blue"}, 1, 2, true, roles::SpaceRole::Owner, {}};
    apply(copy, People{{ann}});
    EXPECT_EQ(copy.members, std::vector<MemberState>{ann});
    EXPECT_EQ(copy.apps, before.apps);

    apply(copy, Snapshot{});
    EXPECT_EQ(copy, Snapshot{});
}

TEST(ProtocolSpaceCopy, SourcesCommitIsTheAppsOwn) {
    // The copy's own commit is 1, so the 4 can come just from the app. An app without a commit and
    // an unknown app give the same nullopt.
    auto const copy = copy_with({app_state("notes", 4), app_state("tasks", std::nullopt)});
    EXPECT_EQ(sources_commit(copy, "notes"), 4u);
    EXPECT_EQ(sources_commit(copy, "tasks"), std::nullopt);
    EXPECT_EQ(sources_commit(copy, "chat"), std::nullopt);
}
