#include "host/data_host/app_data.h"
#include "host/data_host/fault_report.h"

#include "data/store/store.h"
#include "host/cloud/link.h"
#include "host/scratch.h"
#include "host/space/sources.h"
#include "host/turns/recorded_apps.h"

#include <gtest/gtest.h>

#include <future>

namespace {

namespace host = zorv_core::host;
namespace author = zorv_core::author;
using zorv_host::data_host::AppData;
using host_test::Scratch;

class DataHost : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces the space named "unused", which only gives the member a value until the fixture
        // is set up.
        space = *scratch.host().create_space("s1");
        turns_test::record(space, "todo", turns_test::todo_app());
        // Recorded last, so newest() in an untouched test is the commit that recorded notes; two
        // tests below start from that commit.
        turns_test::record(space, "notes", turns_test::todo_app("notes", "Notes", "notes"));
    }
    // The newest commit of the store.
    zorv_data::store::Change newest() {
        // Asks for one change, newest first, and takes it with at(0), so the store must already
        // hold a commit; the records of SetUp see to that.
        zorv_data::store::ChangeQuery query;
        query.newest_first = true;
        query.limit = 1;
        return (*space.store())->changes(query).value().at(0);
    }
    host::Write insert(std::string app, std::string title, std::string intent = "") {
        auto table = app == "notes" ? "notes" : "todos";
        return host::Write{std::move(app), {host::Insert{table, zorv_core::json::Object{}.add("title", title)}}, std::move(intent)};
    }
    zorv_core::Result<host::Commit, host::Message> write(AppData& data, host::Write w) {
        // Starts as an error, so a write that never answers fails the test with "no reply". The
        // callback refers to this local, which holds only while the answer comes before data.write
        // returns.
        zorv_core::Result<host::Commit, host::Message> got = tl::make_unexpected(std::string("no reply"));
        data.write(std::move(w), [&](auto answer) { got = std::move(answer); });  // answered in place
        return got;
    }
    // Waits on a future because the answer may come after the call returns. It blocks for good if
    // no answer comes, and a second answer would throw, as a promise takes one value.
    zorv_core::Result<host::Commit, host::Message> take_back(AppData& data, std::string app, std::uint64_t commit, bool redo) {
        std::promise<zorv_core::Result<host::Commit, host::Message>> answered;
        data.take_back(app, commit, redo, [&](auto answer) { answered.set_value(std::move(answer)); });
        return answered.get_future().get();
    }

    // Declared before the space, whose initializer already uses its host; in this order it also
    // outlives the space.
    Scratch scratch;
    zorv_host::space::Space space = *scratch.host().create_space("unused");
};

TEST_F(DataHost, WritesAreStampedWithTheAppAndWhoAskedIt) {
    auto todo = AppData::of(space, "todo");
    // An intent of only a space and a tab counts as none, so the commit gets a sentence made from
    // the app's name.
    ASSERT_TRUE(write(*todo, insert("todo", "a", " \t")));
    EXPECT_EQ(newest().intent, "Change data in To-do");
    EXPECT_EQ(newest().author, "app:todo");
    EXPECT_EQ(newest().member, "m1");

    auto mcp = AppData::asked_on_behalf(space, "todo", author::asker::Mcp{"desk"});
    ASSERT_TRUE(write(*mcp, insert("todo", "b", "Add b")));
    EXPECT_EQ(newest().author, "app:todo asked by mcp:desk");
    EXPECT_EQ(newest().intent, "Add b");

    // A function of notes called by todo writes as notes asked by todo; a call of its own
    // app is the app alone.
    auto offered = todo->offering("notes");
    ASSERT_TRUE(offered);
    auto const& local = std::get<host::LocalOffering>(*offered);
    EXPECT_EQ(local.folder, space.apps_dir() / "notes");
    ASSERT_TRUE(write(static_cast<AppData&>(*local.host), insert("notes", "c", "Add c")));
    EXPECT_EQ(newest().author, "app:notes asked by app:todo");
    // Copied out of the result, which is a temporary and gone after this line; the reference above
    // may point into its result because that one is a named variable.
    auto self = std::get<host::LocalOffering>(*todo->offering("todo"));
    ASSERT_TRUE(write(static_cast<AppData&>(*self.host), insert("todo", "d", "Add d")));
    EXPECT_EQ(newest().author, "app:todo");
    EXPECT_EQ(todo->offering("gone").error(), "gone is not in this space anymore");
}

// The person of a space on this computer holds every app role: an app is told each role
// the space's apps name, as it would be told the roles it was given in a shared space.
TEST_F(DataHost, ThePersonOfAnUnsharedSpaceHoldsTheRolesItsAppsName) {
    auto app = turns_test::small_app("review", "Review");
    app["app.json"] = R"({"id":"review","name":"Review","icon":"wallet","color":"green","roles":["editor","approver"]})";
    turns_test::record(space, "review", app);
    auto const held = AppData::of(space, "todo")->roles();
    EXPECT_EQ(held.role, zorv_core::roles::SpaceRole::Owner);
    EXPECT_EQ(held.roles, (std::vector<std::string>{"approver", "editor"}));
}

TEST_F(DataHost, AnotherAppsDataIsRefusedAndNeverReachesTheStore) {
    auto todo = AppData::of(space, "todo");
    // Compared again at the end: none of the refused calls in between may have made a commit.
    auto const before = newest().id;
    std::string const refusal =
        "todo reads and writes through its own queries, not those of notes: call a function notes offers instead";
    EXPECT_EQ(write(*todo, insert("notes", "x")).error(), refusal);
    std::vector<host::QueryAnswer> answers;
    // The refusal arrives as the one answer to the listener, before subscribe returns, and the
    // subscription handed back is empty.
    auto subscribed = todo->subscribe(host::Query{"notes", {}, {}}, [&](auto answer) { answers.push_back(answer); });
    EXPECT_TRUE(subscribed.is_empty());
    EXPECT_EQ(answers, std::vector<host::QueryAnswer>{host::Problem{refusal}});
    EXPECT_EQ(todo->recall("notes", "k").error(), refusal);
    EXPECT_EQ(todo->remember("notes", "k", 1).error(), refusal);
    // The app is checked before the commit: the answer is the refusal about notes, not the
    // sentence that the change can't be taken back now.
    EXPECT_EQ(take_back(*todo, "notes", before, false).error(), refusal);
    EXPECT_EQ(newest().id, before);
}

TEST_F(DataHost, KeptValuesTellDataListenersOnceWithoutTables) {
    auto todo = AppData::of(space, "todo");
    std::vector<host::DataChange> heard;
    auto listening = space.subscribe([&](host::DataChange const& change) { heard.push_back(change); });
    ASSERT_TRUE(todo->remember("todo", "draft", "milk"));
    // Exactly one change is heard, and it names no table, since a remembered value belongs to
    // none.
    EXPECT_EQ(heard, std::vector<host::DataChange>{host::DataChange{}});
    EXPECT_EQ(todo->recall("todo", "draft").value(), zorv_core::json::Value("milk"));
    // A key that was never remembered is a successful answer without a value, not an error.
    EXPECT_EQ(todo->recall("todo", "other").value(), std::nullopt);
}

// Only the app's own writes can be taken back by the app, and put back again.
TEST_F(DataHost, AnAppTakesBackOnlyItsOwnChanges) {
    auto todo = AppData::of(space, "todo");
    auto notes = AppData::of(space, "notes");
    auto const turn = newest().id;  // the turn that recorded notes
    auto const theirs = *write(*notes, insert("notes", "theirs"))->id;
    auto const mine = *write(*todo, insert("todo", "mine"))->id;
    std::string const cant = "That change can't be taken back now.";
    // Another app's write, a turn and an id no commit has all get the same sentence, so the answer
    // doesn't tell which case it was.
    EXPECT_EQ(take_back(*todo, "todo", theirs, false).error(), cant);
    EXPECT_EQ(take_back(*todo, "todo", turn, false).error(), cant);
    EXPECT_EQ(take_back(*todo, "todo", 999999, false).error(), cant);

    auto undone = take_back(*todo, "todo", mine, false);
    ASSERT_TRUE(undone) << undone.error();
    ASSERT_TRUE(undone->id);
    // Redo names the commit that the undo made, not the write it took back.
    auto redone = take_back(*todo, "todo", *undone->id, true);
    ASSERT_TRUE(redone) << redone.error();
    // Undoing the same write twice is the gate's refusal.
    EXPECT_FALSE(take_back(*todo, "todo", mine, false));
}

TEST_F(DataHost, FilesAreKeptOnlyFromPathsTheWindowHanded) {
    auto todo = AppData::of(space, "todo");
    auto const picked = scratch.root() / "picked.txt";
    host_test::write_file(picked, "hello");
    auto const named = space.folder() / "space.sqlite";
    // The path was never handed over, and the answer is the one a file that can't be opened gets.
    EXPECT_EQ(todo->keep_files({named}, {}).error(), "“space.sqlite” couldn't be opened, so nothing was added.");
    todo->hand_files({picked});
    auto kept = todo->keep_files({picked}, {});
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(kept->front().hash, zorv_core::files::Hash::of_content("hello"));
    // A kept file lies under its hash, in a folder named by the hash's first two characters.
    EXPECT_TRUE(std::filesystem::exists(space.folder() / "files" / kept->front().hash.text().substr(0, 2) / kept->front().hash.text()));
    EXPECT_FALSE(todo->keep_files({picked}, {}));  // each handed path once
}

TEST_F(DataHost, AFaultReportNamesTheVersionThatRan) {
    zorv_core::fault::Fault fault{zorv_core::fault::source_at("app.tsx", 3, 9), zorv_core::fault::FaultKind::TypeError};
    auto report = zorv_host::data_host::fault_report(space, "todo", fault);
    EXPECT_EQ(report.app, zorv_host::space::sources(space, "todo").value().version);
    EXPECT_EQ(report.fault, fault);
    EXPECT_EQ(report.runtime, zorv_host::cloud::running_version()) << "the version the settings name";
    // An app the space doesn't have still gets a report, only without a version.
    EXPECT_EQ(zorv_host::data_host::fault_report(space, "gone", fault).app, std::nullopt);
    EXPECT_TRUE(zorv_host::data_host::send_fault_report(space, report));  // nothing leaves this computer
}

}
