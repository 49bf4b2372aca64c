/*
 * Checks a space's life on disk: creating, opening, closing and writing it, and placing its apps
 * in folders. Most tests create a space through a Scratch host, close it, change something in its
 * folder and open it again, because only a fresh open compares the folder with the store. Apps get
 * in through host_test::land, so the store and the folder agree before a test disturbs one of
 * them. The rest covers spaces that refuse work: closed ones, damaged ones, cloud spaces and
 * support copies.
 */
#include "host/space.h"

#include "data/store/store.h"
#include "host/home.h"
#include "host/space/sources.h"
#include "host/files.h"
#include "host/space/layout.h"
#include "host/space/place.h"
#include "scratch.h"
#include "fixtures/command_output.h"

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
    // The newest commit is the one that recorded the layout, made under the host's own author name
    // and not the person's.
    EXPECT_EQ(space->newest_author(), "zorv:host");
    auto const commits = space->size()->commits;

    // Closing first makes the next call open the space from its files instead of handing back the
    // one already open.
    scratch.host().close_space("notes");
    auto again = scratch.host().space("notes");
    ASSERT_TRUE(again) << again.error().to_string();
    EXPECT_EQ(again->size()->commits, commits);  // no second "Add Default Layout"
}

// Opening a space asks again whether its one person is recorded as its maker and owner:
// when they are, the file gets no commit, and no wait for the disk.
TEST(SpaceOpen, OpeningASpaceAgainWritesNothingToItsFile) {
    Scratch scratch;
    ASSERT_TRUE(scratch.host().create_space("notes"));
    scratch.host().close_space("notes");
    auto const folder = scratch.space_folder("notes");
    auto again = scratch.host().space("notes");
    ASSERT_TRUE(again) << again.error().to_string();
    // SQLite removes the write-ahead log when the last connection closes, so a log that doesn't
    // exist (ec is set) counts as nothing written, just as an empty one does.
    std::error_code ec;
    auto const logged = fs::file_size(folder / "space.sqlite-wal", ec);
    EXPECT_TRUE(ec || logged == 0) << logged << " bytes in the write-ahead log";
}

// A handle outlives the closing of its space and stays usable. What returns a result says that the
// space was closed, while size() and newest_author(), which return optionals, come back empty.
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

// The three kinds of listener draw on one counter, so within a space an id names one listener
// whatever its kind: 0, 1, 2 here, and not 0 three times.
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

namespace {

TEST(SpaceOpen, WritesAMissingRecordedAppAgainAndLeavesAChangedOneAlone) {
    Scratch scratch;
    auto space = *scratch.host().create_space("alpha");
    host_test::land(space, {{"todo", host_test::todo_app()}});
    scratch.host().close_space("alpha");
    auto const apps = scratch.space_folder("alpha") / "apps";
    fs::remove_all(apps / "todo");
    host_test::write_file(apps / "default-layout/app.tsx", "changed by hand");
    auto again = scratch.host().space("alpha");
    ASSERT_TRUE(again) << again.error().to_string();
    EXPECT_EQ(host_test::read_file(apps / "todo/schema.ts"), host_test::todo_app().at("schema.ts"));
    EXPECT_EQ(host_test::read_file(apps / "default-layout/app.tsx"), "changed by hand");
}

// Only app.json is deleted here, and the other layout files stay. A missing manifest is enough for
// the layout to be written again, after which the folder and the recorded sources both equal the
// official files.
TEST(SpaceOpen, RecordsTheOfficialLayoutAgainWhenItsManifestIsGone) {
    Scratch scratch;
    ASSERT_TRUE(scratch.host().create_space("alpha"));
    scratch.host().close_space("alpha");
    auto const layout = scratch.space_folder("alpha") / "apps/default-layout";
    fs::remove(layout / "app.json");
    auto again = *scratch.host().space("alpha");
    auto const official = zorv_host::space::official_sources().value();
    EXPECT_EQ(zorv_host::files::collect(layout).value(), official);
    EXPECT_EQ(zorv_host::space::sources(again, "default-layout")->files, official);
}

TEST(SpaceOpen, FailuresSayWhatCantBeDone) {
    Scratch scratch;
    auto const unreadable = std::string("what the space keeps on this computer can't be read");
    auto const unwritable = std::string("tallowin can't write to the space's folder on this computer");
    struct Case {
        char const* id;
        char const* file;
        char const* bytes;
        // A reference to one of the two strings above, which therefore have to live as long as the
        // cases.
        std::string const& starts;
    } const cases[] = {
        {"garbled", "space.sqlite", "this is no SQLite file, only some text that goes on for a while......", unreadable},
        {"no-apps", "apps", "a file where the folder should be", unwritable},
        {"damaged", "home.json", "{\"cloud\": {\"id\"", unreadable},  // never read as an empty space here
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id);
        // This also makes the space's folder, so the host finds a folder holding nothing but the
        // one bad file.
        host_test::write_file(scratch.space_folder(c.id) / c.file, c.bytes);
        auto opened = scratch.host().open_space(c.id, true);
        ASSERT_FALSE(opened);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check; the detail after the colon is left open and printed on failure.
        EXPECT_EQ(opened.error().to_string().rfind(c.starts + ": ", 0), 0u) << opened.error().to_string();
        // A failed opening must not leave a half-open space in the host's list, also not for the
        // next case.
        EXPECT_TRUE(scratch.host().open_spaces().empty());
    }
    // The unreadable home.json stops the opening before a store is made. Otherwise a space that
    // may live in the cloud would get an empty local file.
    EXPECT_FALSE(fs::exists(scratch.space_folder("damaged") / "space.sqlite"));
}

// A header that asks for a newer writer still reads; the space is refused as damaged before
// its first write, and not blamed on its folder.
TEST(SpaceOpen, AFileWithADamagedHeaderIsRefusedAsDamaged) {
    Scratch scratch;
    ASSERT_TRUE(scratch.host().create_space("alpha"));
    scratch.host().close_space("alpha");
    auto const file = scratch.space_folder("alpha") / "space.sqlite";
    auto bytes = host_test::read_file(file);
    // Byte 18 of an SQLite header is the write version, and 2 stands for write-ahead logging. The
    // check stops the test if the file isn't laid out as expected, before a byte is changed.
    ASSERT_EQ(bytes.at(18), 0x02);
    // SQLite opens a file read-only when its write version is above 2. With 0xfd (253) reads still
    // work, so the damage would otherwise show only at the first write.
    bytes[18] = static_cast<char>(0xfd);
    host_test::write_file(file, bytes);
    auto opened = scratch.host().space("alpha");
    ASSERT_FALSE(opened);
    auto const said = opened.error().to_string();
    EXPECT_EQ(said.rfind("what the space keeps on this computer can't be read: ", 0), 0u) << said;
    EXPECT_NE(said.find("The space file " + file.string() + " is damaged, so tallowin left it as it is"),
              std::string::npos) << said;
    // Comparing every byte shows that the refused opening neither repaired the header nor wrote
    // anything else.
    EXPECT_EQ(host_test::read_file(file), bytes);
}

// The home record alone decides this: no space.sqlite is made and asking for the store is an
// error, yet the official layout is still placed in the folder. size() is empty as for a closed
// space, since there is no file to measure.
TEST(SpaceOpen, ACloudSpaceHasNoStore) {
    Scratch scratch;
    fs::create_directories(scratch.space_folder("shared"));
    ASSERT_TRUE(zorv_host::home::write(zorv_host::home::Cloud{"c1"}, scratch.space_folder("shared")));
    auto space = scratch.host().space("shared");
    ASSERT_TRUE(space) << space.error().to_string();
    EXPECT_EQ(space->store().error().to_string(), "the space shared lives in tallowin cloud, which keeps its data");
    EXPECT_FALSE(fs::exists(scratch.space_folder("shared") / "space.sqlite"));
    EXPECT_TRUE(fs::is_regular_file(scratch.space_folder("shared") / "apps/default-layout/app.json"));
    EXPECT_EQ(space->size(), std::nullopt);
}

TEST(SpaceWrites, NoEditsMakeNoCommit) {
    Scratch scratch;
    auto space = *scratch.host().create_space("alpha");
    auto const commits = space.size()->commits;
    // An empty list is a success that holds no commit, so callers have to look at both levels:
    // whether the write worked, and whether it made a commit.
    EXPECT_EQ(space.write_edits("todo", {}, zorv_data::store::Stamp::make("person:m1", "Nothing")).value(), std::nullopt);
    EXPECT_EQ(space.size()->commits, commits);
}

TEST(CodeVersion, IsNothingWithoutSourcesAndFollowsRecordedVersions) {
    Scratch scratch;
    auto space = *scratch.host().create_space("alpha");
    EXPECT_EQ(zorv_host::space::code_version(space, "todo"), std::nullopt);
    host_test::land(space, {{"todo", host_test::todo_app()}});
    auto const first = zorv_host::space::code_version(space, "todo");
    ASSERT_TRUE(first);
    scratch.host().close_space("alpha");
    auto again = *scratch.host().space("alpha");
    EXPECT_EQ(zorv_host::space::code_version(again, "todo"), first);  // the same in every run
    // Only the name in app.json differs from the first landing, and that is enough for a new code
    // version.
    host_test::land(again, {{"todo", host_test::todo_app("Tasks")}});
    EXPECT_NE(zorv_host::space::code_version(again, "todo"), first);
}

// An id with no recorded sources counts as done and gets no folder. A recorded app whose folder is
// gone is written out in full from the store.
TEST(RefreshApps, SkipsAnAppWithoutSourcesOrFolder) {
    Scratch scratch;
    auto space = *scratch.host().create_space("alpha");
    ASSERT_TRUE(zorv_host::space::refresh_apps(space, {"ghost"}));
    EXPECT_FALSE(fs::exists(space.apps_dir() / "ghost"));
    host_test::land(space, {{"todo", host_test::todo_app()}});
    fs::remove_all(space.apps_dir() / "todo");
    ASSERT_TRUE(zorv_host::space::refresh_apps(space, {"todo"}));
    EXPECT_EQ(zorv_host::files::collect(space.apps_dir() / "todo").value(), host_test::todo_app());
}

// A version between or beyond the recorded ones isn't rounded to the nearest: both version + 5 and
// version - 1 succeed with nothing in them.
TEST(SourcesAt, AnswersOnlyAnExactVersion) {
    Scratch scratch;
    auto space = *scratch.host().create_space("alpha");
    host_test::land(space, {{"todo", host_test::todo_app()}});
    auto const version = *zorv_host::space::sources(space, "todo")->version;
    EXPECT_EQ(zorv_host::space::sources_at(space, "todo", version).value(), host_test::todo_app());
    EXPECT_EQ(zorv_host::space::sources_at(space, "todo", version + 5).value(), std::nullopt);
    EXPECT_EQ(zorv_host::space::sources_at(space, "todo", version - 1).value(), std::nullopt);
}

TEST(Search, OnAClosedSpaceSaysSoOnce) {
    Scratch scratch;
    auto space = *scratch.host().create_space("alpha");
    space.close();
    int calls = 0;
    // On a closed space the callback has run by the time search returns, so counting right after
    // it is enough. The count catches both a callback that never comes and one that comes twice.
    zorv_host::space::search(space, "milk", [&](auto found) {
        ++calls;
        ASSERT_FALSE(found);
        EXPECT_EQ(found.error(), "the space alpha was closed");
    });
    EXPECT_EQ(calls, 1);
}

}

namespace {

TEST(SpaceOpen, ASupportCopyAnswersReadsAndRefusesWrites) {
    Scratch scratch;
    auto space = *scratch.host().create_space("copy");
    host_test::land(space, {{"todo", host_test::todo_app()}});
    scratch.host().close_space("copy");
    // The space is filled while it is still an ordinary one, and only then marked as a support
    // copy, because a copy takes no writes.
    ASSERT_TRUE(zorv_host::home::write(zorv_host::home::Support{"ref-1"}, scratch.space_folder("copy")));
    fs::remove_all(scratch.space_folder("copy") / "apps/todo");

    auto copy = *scratch.host().space("copy");
    EXPECT_TRUE(fs::is_regular_file(scratch.space_folder("copy") / "apps/todo/app.json"));  // placed from the store
    EXPECT_EQ(zorv_host::space::sources(copy, "todo")->files, host_test::todo_app());
    zorv_core::host::Insert insert{"tasks", {}};
    // The row is complete, so the refusal can't be put down to a missing value.
    insert.values.add("title", "x");
    auto written = copy.write_edits("todo", {insert}, zorv_data::store::Stamp::make("person:m1", "Add"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().to_string(),
              "This is a copy of the space sent to support. It shows the space as it was sent, so nothing in it changes.");
}

}

namespace {

TEST(PlaceApp, KeepsEveryFolderItWritesInsideTheSpace) {
    Scratch scratch;
    auto space = *scratch.host().create_space("alpha");
    auto const outside = scratch.root() / "outside";
    fs::create_directories(outside);
    zorv_host::space::Files const files{{"app.json", "{}"}};
    // One id climbs out of the apps folder, one has a capital letter, one is empty and would mean
    // the apps folder itself, and one names a nested folder. The outside folder exists, so a write
    // that got through would show up there.
    for (auto const* id : {"../outside", "Todo", "", "a/b"})
        EXPECT_FALSE(zorv_host::space::place_app(space, space.apps_dir(), id, files)) << id;
    EXPECT_FALSE(zorv_host::space::place_app(space, scratch.root(), "todo", files));  // not a folder of the space

    // The name "linked" is acceptable, so here it is the link itself that must be refused; writing
    // through it would end up outside the space. An empty set of files means removal.
    fs::create_symlink(outside, space.apps_dir() / "linked");
    EXPECT_FALSE(zorv_host::space::place_app(space, space.apps_dir(), "linked", files));
    EXPECT_TRUE(zorv_host::space::place_app(space, space.apps_dir(), "linked", {}));  // removes the link only
    // symlink_status looks at the link itself, where a plain exists would follow it to its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(space.apps_dir() / "linked")));
    EXPECT_TRUE(fs::is_directory(outside));
    EXPECT_TRUE(fs::is_empty(outside));

    // The space's own folder is accepted as a parent besides its apps folder, unlike the data root
    // above it, which was refused earlier.
    ASSERT_TRUE(zorv_host::space::place_app(space, space.folder(), "themes", files));
    EXPECT_TRUE(fs::is_regular_file(space.folder() / "themes/app.json"));
}

TEST(HostOpen, ThreadsOpeningOneSpaceShareOneRecord) {
    Scratch scratch;
    ASSERT_TRUE(scratch.host().create_space("home"));
    scratch.host().close_space("home");
    // All slots exist before the first thread starts, so the references the threads hold stay
    // valid. Each thread writes only its own slot, and they are read after the joins.
    std::vector<std::optional<zorv_host::space::Space>> opened(6);
    std::vector<std::thread> threads;
    for (auto& slot : opened)
        threads.emplace_back([&scratch, &slot] { slot = scratch.host().home().value(); });
    for (auto& thread : threads)
        thread.join();
    for (auto const& slot : opened)
        EXPECT_TRUE(*slot == *opened.front());
    EXPECT_EQ(scratch.host().open_spaces().size(), 1u);
}

}

namespace {

// The sqlite3 program's answer to one statement over the file, trimmed.
std::string sqlite3_says(fs::path const& file, std::string const& statement) {
    // The shell sees the file in single quotes and the statement in double quotes, so neither may
    // contain its own kind of quote. Errors are merged into the output, so a failed expectation
    // shows what sqlite3 said.
    auto const command = "sqlite3 -readonly '" + file.string() + "' \"" + statement + "\" 2>&1";
    auto out = zorv_test::command_output(command);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

TEST(SpaceWrites, RowsLandInTheSpaceFileAsTheSqlite3ProgramReadsIt) {
    Scratch scratch;
    auto space = *scratch.host().create_space("alpha");
    host_test::land(space, {{"todo", host_test::todo_app()}});
    std::vector<zorv_core::host::Edit> edits;
    for (auto const* title : {"Buy milk", "Walk"}) {
        zorv_core::host::Insert insert{"tasks", {}};
        insert.values.add("title", title);
        edits.push_back(insert);
    }
    // Both inserts go in one call and make one commit with two changes. The space stays open while
    // the other program reads, so the rows have to be committed and visible to a second process.
    auto written = space.write_edits("todo", edits, zorv_data::store::Stamp::make("person:m1", "Add tasks"));
    ASSERT_TRUE(written && *written) << (written ? "" : written.error().to_string());
    EXPECT_EQ((*written)->changes, 2u);
    std::string physical;
    auto const tables = zorv_host::space::catalog(space).value();
    // The file doesn't store the table under the name the app uses, so its physical name is looked
    // up in the catalog. The app has a single table, so the loop finds one match.
    for (auto const& table : tables)
        if (table.app == "todo")
            physical = table.physical;
    auto const file = scratch.space_folder("alpha") / "space.sqlite";
    // The inner query sorts by id, so the titles are joined in the order they were inserted.
    EXPECT_EQ(sqlite3_says(file, "SELECT group_concat(c1, '|') FROM (SELECT c1 FROM " + physical + " ORDER BY id)"),
              "Buy milk|Walk");
    EXPECT_EQ(sqlite3_says(file, "PRAGMA integrity_check"), "ok");
}

}
