/*
 * Drives a SqliteStore through its own calls and, where a test must see or spoil what is on disk,
 * through a second SqliteFile connection to the same file. Changes go in as an Apply of catalog,
 * rows, sources or roles; apply answers the new commit's id, nullopt when nothing was committed,
 * or a DataError. Commit ids count up from 1 and the tests name later commits by number, so one
 * more successful apply in a test shifts the numbers after it.
 */
#include "data/store/sqlite_store.h"

#include "core/quoted.h"
#include "history_test_fixtures.h"

#include <numeric>

using namespace history_fixtures;
using namespace zorv_data::store;
using zorv_data::DataError;
namespace json = zorv_core::json;

namespace {

Stamp stamp() { return Stamp::make("person:m1", "Change"); }

// `was` is the catalog version the change was made from, and nullopt says there was no catalog
// yet. The change creates every table of the catalog, so it suits a first catalog or one equal to
// what the store holds.
CatalogChange new_catalog(Catalog catalog, std::optional<ChangeId> was = std::nullopt) {
    CatalogChange change;
    change.was = was;
    // The steps are built before the catalog is moved from; after the move its tables can't be
    // relied on.
    for (auto const& t : catalog.tables)
        change.steps.push_back(CreateTable{t.id});
    change.catalog = std::move(catalog);
    return change;
}

// ASSERT macros need a function that returns void, so a failed opening is recorded with EXPECT and
// comes back as nullptr.
std::shared_ptr<SqliteStore> open_store(std::string const& path = ":memory:") {
    auto store = SqliteStore::open_path(path);
    EXPECT_TRUE(store) << store.error().to_string();
    return store ? *store : nullptr;
}

// A store whose catalog holds Notes, made by commit 1.
std::shared_ptr<SqliteStore> store_with_notes() {
    auto store = open_store();
    Apply change;
    change.catalog = new_catalog(notes_catalog());
    auto made = store->apply(stamp(), change);
    EXPECT_TRUE(made && *made == ChangeId{1}) << (made ? "" : made.error().to_string());
    return store;
}

// A GuardedRow carries the row's cells before and after the change. Nothing before means an
// insert, nothing after a removal. Cells go by their stored column name, c1, and the caller picks
// the row id.
GuardedRow insert_note(std::int64_t id, std::string title) {
    return GuardedRow{std::nullopt, json::Object{}.add("c1", std::move(title)), TableId{1}, id};
}

std::string sentence(DataError const& error) { return error.to_string(); }

}

TEST(SqliteStore, OpensAFileInWriteAheadLogModeAndAgain) {
    TempFile file("space.sqlite");
    {
        // The inner scope drops the first store, so the catalog read below has to come from the
        // file.
        auto store = open_store(file.path());
        Apply change;
        change.catalog = new_catalog(notes_catalog());
        ASSERT_TRUE(store->apply(stamp(), change));
    }
    auto store = open_store(file.path());
    EXPECT_EQ(store->catalog().at, std::optional<ChangeId>(1));
    EXPECT_EQ(store->catalog().value, notes_catalog());
    auto db = SqliteFile::open(file.path()).value();
    // Write-ahead logging is a lasting property of the file, so a connection that never asked for
    // it sees it too.
    EXPECT_EQ(rows(db, "PRAGMA journal_mode"), (Rows{{std::string("wal")}}));
    EXPECT_EQ(integrity(db), "ok");
}

// A store made before receipts kept the digest of their edits gains the column when opened.
TEST(SqliteStore, AnOlderFileGainsTheDigestOfWriteReceipts) {
    TempFile file("space.sqlite");
    ASSERT_TRUE(open_store(file.path()));
    {
        auto db = SqliteFile::open(file.path()).value();
        run(db, "ALTER TABLE _zorv_writes DROP COLUMN digest");
        // Both steps are needed: with the current version still in the header, opening would skip
        // the table statements, as the next test shows, and the column would stay away.
        run(db, "PRAGMA user_version = 0");  // as every file of those builds had it
        run(db, "INSERT INTO _zorv_writes (member, id, commit_id, rows, at) VALUES ('m1', 'w1', NULL, 0, 0)");
    }
    ASSERT_TRUE(open_store(file.path()));
    auto db = SqliteFile::open(file.path()).value();
    // The receipt written without the column survives the opening, with a null digest.
    EXPECT_EQ(rows(db, "SELECT id, digest FROM _zorv_writes"), (Rows{{std::string("w1"), nullptr}}));
}

// The header's version of the system tables spares an opening their statements; a file
// without it (or with another version) gets them all again.
TEST(SqliteStore, RunsTheTableStatementsOnlyOnFilesWhoseHeaderLacksTheirVersion) {
    TempFile file("space.sqlite");
    ASSERT_TRUE(open_store(file.path()));
    auto const count = "SELECT count(*) FROM sqlite_schema WHERE name = '_zorv_index_due'";
    auto db = SqliteFile::open(file.path()).value();
    auto const version = rows(db, "PRAGMA user_version").front().front();
    EXPECT_NE(version, SqlValue(std::int64_t{0}));
    // The dropped table is the probe: it comes back only if an opening runs the table statements.
    // The header still has the current version here, so the count stays 0.
    run(db, "DROP TABLE _zorv_index_due");
    ASSERT_TRUE(open_store(file.path()));
    EXPECT_EQ(rows(db, count), (Rows{{std::int64_t{0}}})) << "skipped: the header said the tables were made";
    for (auto const* older : {"PRAGMA user_version = 0", "PRAGMA user_version = 7"}) {
        SCOPED_TRACE(older);
        // IF EXISTS is needed because the first round starts with the table already dropped, while
        // the second starts with it made again.
        run(db, "DROP TABLE IF EXISTS _zorv_index_due");
        run(db, older);
        ASSERT_TRUE(open_store(file.path()));
        EXPECT_EQ(rows(db, count), (Rows{{std::int64_t{1}}}));
        EXPECT_EQ(rows(db, "PRAGMA user_version").front().front(), version);
    }
}

TEST(SqliteStore, RefusesAFileWhoseRestoreNeverFinished) {
    TempFile file("space.sqlite");
    ASSERT_TRUE(open_store(file.path()));
    {
        auto db = SqliteFile::open(file.path()).value();
        // A row in this table marks a restore under way. Nothing removes it here, so the next
        // opening must refuse the file.
        run(db, "INSERT INTO _zorv_restoring (one) VALUES (1)");
    }
    auto store = SqliteStore::open_path(file.path());
    ASSERT_FALSE(store);
    EXPECT_EQ(sentence(store.error()), "This store was being restored from a snapshot and the restore didn't finish; "
                                       "restore the snapshot again into a fresh store");
}

TEST(SqliteStoreApply, SwapsTheCatalogBeforeWatchersAreTold) {
    auto store = open_store();
    std::vector<Changed> heard;
    std::optional<ChangeId> seen_version;
    // The watcher asks the store itself instead of trusting only what it was told: version 1 of
    // the catalog and row 1 must both be readable by the time it runs.
    auto watch = store->watch([&](Changed const& changed) {
        heard.push_back(changed);
        seen_version = store->catalog().at;  // a watcher may call the store again
        EXPECT_TRUE(store->any_id_exists("notes", "notes", {1}).value());
    });
    Apply change;
    change.catalog = new_catalog(notes_catalog());
    change.rows = {insert_note(1, "first")};
    auto made = store->apply(stamp(), change);
    ASSERT_TRUE(made) << made.error().to_string();
    // A catalog and a row in one change set make one commit, so the watcher is told once, with
    // both in the same Changed.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(seen_version, std::optional<ChangeId>(1));
    Changed expected;
    expected.change = 1;
    expected.tables = {TableId{1}};
    expected.catalog = true;
    EXPECT_EQ(heard[0], expected);
}

TEST(SqliteStoreApply, AnEmptyChangeSetMakesNoCommitButStillChecksVersions) {
    auto store = store_with_notes();
    int told = 0;
    auto watch = store->watch([&](Changed const&) { ++told; });
    EXPECT_EQ(store->apply(stamp(), Apply{}).value(), std::nullopt);
    Apply same;
    // The change lists a CreateTable step, but its catalog equals the one in the store and 1 is
    // the right version, so there is nothing to commit.
    same.catalog = new_catalog(notes_catalog(), 1);
    EXPECT_EQ(store->apply(stamp(), same).value(), std::nullopt);
    // The version is compared even when the contents are equal: nullopt claims there was no
    // catalog, while the store is at version 1.
    same.catalog->was = std::nullopt;  // the catalog moved since
    auto moved = store->apply(stamp(), same);
    ASSERT_FALSE(moved);
    EXPECT_TRUE(std::holds_alternative<DataError::Conflict>(moved.error().kind));
    EXPECT_EQ(told, 0);
}

TEST(SqliteStoreApply, ConflictsKeepNothingOfTheChangeSet) {
    auto store = store_with_notes();
    SourcesChange app{"todo", std::nullopt, {{"main.tsx", "a"}}, {{"SELECT 1"}}};
    Apply first;
    first.sources = {app};
    ASSERT_EQ(store->apply(stamp(), first).value(), std::optional<ChangeId>(2));
    struct Case { char const* name; Apply change; std::string sentence; };
    Apply new_app_again;
    new_app_again.rows = {insert_note(1, "kept only if all is")};
    new_app_again.sources = {app};
    // The insert of row 2 comes before the removal of row 99, which never existed, so the conflict
    // is met after a good row.
    Apply gone_row;
    gone_row.rows = {insert_note(2, "kept only if all is"),
                     GuardedRow{json::Object{}.add("c1", "x"), std::nullopt, TableId{1}, 99}};
    Apply gone_table;
    gone_table.rows = {GuardedRow{std::nullopt, json::Object{}, TableId{5}, 1}};
    // Commit 1 held a catalog and no change of the space, so naming it as the space's version
    // conflicts.
    Apply space;
    space.space = SpaceChange{ChangeId{1}, {}};
    Case const cases[] = {
        {"new app whose id has sources", new_app_again,
         "todo changed while this change was being made; read it again and make the change again"},
        {"a removed row", gone_row, "Rows of Notes changed since; that change can't be taken back on its own"},
        {"a table not in the catalog", gone_table, "A table this change touched is gone from this store"},
        {"space version", space,
         "The space changed while this change was being made; read it again and make the change again"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = store->apply(stamp(), c.change);
        ASSERT_FALSE(made);
        EXPECT_TRUE(std::holds_alternative<DataError::Conflict>(made.error().kind));
        EXPECT_EQ(sentence(made.error()), c.sentence);
        // Ids 1 and 2 are those of the rows sent along in the first two cases; finding either
        // would mean a refused change left something behind.
        EXPECT_FALSE(store->any_id_exists("notes", "Notes", {1, 2}).value());
    }
    EXPECT_EQ(store->sources("todo").value().at, std::optional<ChangeId>(2));

    // Role records of a change set are written with it or not at all.
    using zorv_core::roles::AppUsers;
    Apply private_app;
    private_app.sources = {SourcesChange{"secret", std::nullopt, {{"main.tsx", "s"}}, {}}};
    private_app.roles = {zorv_data::roles::change::Users{"secret", AppUsers{{"m1"}, {}, true}}};
    auto conflicting = private_app;
    conflicting.sources.push_back(app);
    ASSERT_FALSE(store->apply(stamp(), conflicting));
    EXPECT_EQ(store->roles().value().users_of("secret"), AppUsers{});
    ASSERT_TRUE(store->apply(stamp(), private_app));
    EXPECT_EQ(store->roles().value().users_of("secret"), (AppUsers{{"m1"}, {}, true}));
}

TEST(SqliteStoreApply, GuardedRowsSettleColumnsChangedSince) {
    TempFile file("space.sqlite");
    auto store = open_store(file.path());
    Apply add;
    add.catalog = new_catalog(notes_catalog());
    add.rows = {insert_note(1, "The quick fox")};
    ASSERT_TRUE(store->apply(stamp(), add));
    Apply edit;
    edit.rows = {GuardedRow{json::Object{}.add("c1", "The quick fox"), json::Object{}.add("c1", "The quick brown fox"),
                            TableId{1}, 1}};
    ASSERT_TRUE(store->apply(stamp(), edit));
    // Undo the first edit's words after someone else changed the same text elsewhere.
    Apply someone;
    someone.rows = {GuardedRow{json::Object{}.add("c1", "The quick brown fox"),
                               json::Object{}.add("c1", "The quick brown fox jumps"), TableId{1}, 1}};
    ASSERT_TRUE(store->apply(stamp(), someone));
    Apply undo;
    undo.undoes = 3;
    // The stored text is now "The quick brown fox jumps", which differs from the cells given as
    // before. That alone is no conflict: this change takes out "brown" and the other one added
    // "jumps" elsewhere, so the two settle to "The quick fox jumps".
    undo.rows = {GuardedRow{json::Object{}.add("c1", "The quick brown fox"), json::Object{}.add("c1", "The quick fox"),
                            TableId{1}, 1}};
    auto made = store->apply(stamp(), undo);
    ASSERT_TRUE(made) << made.error().to_string();
    auto db = SqliteFile::open(file.path()).value();
    EXPECT_EQ(rows(db, "SELECT c1 FROM t1"), (Rows{{std::string("The quick fox jumps")}}));
    // The insert and the two edits were commits 1 to 3, so the undo is commit 4, and it records
    // the number given in `undoes`.
    EXPECT_EQ(rows(db, "SELECT kind, undoes FROM _zorv_commits WHERE id = 4"), (Rows{{std::string("undo"), std::int64_t{3}}}));
    // the same undo again meets words it can't take back
    auto again = store->apply(stamp(), undo);
    ASSERT_FALSE(again);
    EXPECT_TRUE(std::holds_alternative<DataError::Conflict>(again.error().kind));
}

TEST(SqliteStoreWatch, DroppingAWatchWhileToldLeavesTheOthers) {
    auto store = store_with_notes();
    int first = 0, second = 0;
    // The watch lives in an optional declared before its callback, so that the callback can end it
    // while it is being told. It hears only the first commit; the other watch hears both.
    std::optional<Watch> own;
    own = store->watch([&](Changed const&) {
        ++first;
        own.reset();
    });
    auto other = store->watch([&](Changed const&) { ++second; });
    Apply add;
    add.rows = {insert_note(1, "a")};
    ASSERT_TRUE(store->apply(stamp(), add));
    add.rows = {insert_note(2, "b")};
    ASSERT_TRUE(store->apply(stamp(), add));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // This watch and `other` are destroyed at the end of the test, after the store has been let
    // go.
    auto late = store->watch([](Changed const&) {});
    store.reset();  // dropping a watch after the store is gone does nothing
}

TEST(SqliteStore, AnyIdExistsChecksInChunks) {
    auto store = store_with_notes();
    // The ids run from 1 to 250 and the row added later is 240, so an answer taken from the first
    // ids alone would miss it.
    std::vector<std::int64_t> ids(250);
    std::iota(ids.begin(), ids.end(), 1);
    EXPECT_FALSE(store->any_id_exists("notes", "notes", ids).value());
    EXPECT_FALSE(store->any_id_exists("notes", "notes", {}).value());
    Apply add;
    add.rows = {insert_note(240, "late")};
    ASSERT_TRUE(store->apply(stamp(), add));
    // Table names match whatever their case, but the app must be the one the table belongs to: the
    // same ids under another app find nothing.
    EXPECT_TRUE(store->any_id_exists("notes", "NOTES", ids).value());
    EXPECT_FALSE(store->any_id_exists("other-app", "notes", ids).value());
}

TEST(SqliteStore, RecordsWordsAlone) {
    auto store = store_with_notes();
    // No rows, catalog or sources are given, yet the words take the next commit id, 2.
    auto id = store->record_words(Stamp::make("person:m1", "Send the space to support"));
    ASSERT_TRUE(id) << id.error().to_string();
    EXPECT_EQ(*id, ChangeId{2});
}

TEST(SqliteStoreApply, AResentWriteIdAnswersItsKeptCommit) {
    auto store = store_with_notes();
    int told = 0;
    auto watch = store->watch([&](Changed const&) { ++told; });
    Apply add;
    add.rows = {insert_note(1, "once")};
    // A write id is remembered together with the member who asked. Were the second apply run
    // again, its insert would meet row 1 already there; the kept receipt answers commit 2 before
    // that, and watchers aren't told again.
    auto const resent = Stamp::make("app:notes", "Add").asked_by_member("m2").for_write("w-1");
    EXPECT_EQ(store->apply(resent, add).value(), std::optional<ChangeId>(2));
    EXPECT_EQ(store->apply(resent, add).value(), std::optional<ChangeId>(2));  // not a conflict, not twice
    EXPECT_EQ(told, 1);
    // A write id that changed nothing is answered with no commit again.
    auto const idle = Stamp::make("app:notes", "Add").asked_by_member("m2").for_write("w-2");
    EXPECT_EQ(store->apply(idle, Apply{}).value(), std::nullopt);
    add.rows = {insert_note(2, "two")};
    // The empty change used up w-2 for m2, so rows sent under it later are not written and the
    // answer stays nullopt. No commit id was spent either, which is why m3's write below gets 3.
    EXPECT_EQ(store->apply(idle, add).value(), std::nullopt);
    EXPECT_FALSE(store->any_id_exists("notes", "Notes", {2}).value());
    // The same id from another member is another write.
    EXPECT_EQ(store->apply(Stamp::make("app:notes", "Add").asked_by_member("m3").for_write("w-2"), add).value(),
              std::optional<ChangeId>(3));
}

TEST(SqliteStorePeople, ADepartureThatFailsHalfWayKeepsNothing) {
    TempFile file("space.sqlite");
    auto store = open_store(file.path());
    ASSERT_TRUE(store->record_member(zorv_core::host::Member{"m2", "Ada", "blue"}, 10));
    int told = 0;
    // The watch starts after the member was recorded, so the one telling counted below comes from
    // the role change.
    auto watch = store->watch([&](Changed const& changed) { told += changed.members ? 1 : 0; });
    namespace change = zorv_data::roles::change;
    ASSERT_TRUE(store->change_roles(change::SpaceRole{"m2", zorv_core::roles::SpaceRole::Admin}));
    EXPECT_EQ(told, 1);
    {
        auto db = SqliteFile::open(file.path()).value();
        // A trigger belongs to the file's schema, so it also stops the store's own connection. The
        // departure has to delete the role given above, and that delete now aborts.
        run(db, "CREATE TRIGGER keep_roles BEFORE DELETE ON _zorv_roles BEGIN SELECT RAISE(ABORT, 'kept'); END");
    }
    EXPECT_FALSE(store->record_departure("m2", 20));
    auto people = store->members().value();
    ASSERT_EQ(people.size(), 1u);
    // The departure time 20 wasn't kept, so m2 still counts as present and no role was lost
    // without a departure.
    EXPECT_EQ(people[0].left_at, std::nullopt);
}

TEST(SqliteStoreApply, AnUndoIsCheckedForTheMemberItIsMadeFor) {
    namespace access = zorv_data::access;
    auto catalog = notes_catalog();
    catalog.tables[0].access.write = access::Members{{access::Own{}}};
    auto locked = table(2, "Ledger", {column(1, "entry", kind(KindType::Text))}, "notes");
    locked.access.write = access::Functions{};
    catalog.tables.push_back(locked);
    auto store = open_store();
    Apply make;
    make.catalog = new_catalog(catalog);
    make.rows = {insert_note(1, "theirs"), GuardedRow{std::nullopt, json::Object{}.add("c1", "e"), TableId{2}, 1}};
    // The rows are added on behalf of m2, which makes m2 the owner of note 1 under the Own rule.
    ASSERT_TRUE(store->apply(Stamp::make("app:notes", "Add").asked_by_member("m2"), make));

    // Each undo takes back an insert of commit 1: the cells it expects are the inserted ones, and
    // nothing after them means the row is removed.
    auto undo_of = [](TableId table_id, char const* column) {
        Apply undo;
        undo.undoes = 1;
        undo.rows = {GuardedRow{json::Object{}.add(column, table_id.value == 1 ? "theirs" : "e"), std::nullopt,
                                table_id, 1}};
        return undo;
    };
    struct Case { char const* name; Stamp stamp; TableId table_id; std::optional<std::string> refusal; };
    Case const cases[] = {
        {"functions only", Stamp::make("person:m1", "Undo").asked_by_member("m1"), TableId{2},
         "Only the app's own functions change Ledger, so Undo can't take this change back; change it again in the app."},
        {"another member's row", Stamp::make("person:m1", "Undo").asked_by_member("m1"), TableId{1},
         "This change touched rows of Notes you may not change, so you can't undo it."},
        {"the row's own member", Stamp::make("person:m2", "Undo").asked_by_member("m2"), TableId{1}, std::nullopt},
    };
    // The order of the cases matters: the last one removes note 1, which the refused ones before
    // it expect to find still there.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto undone = store->apply(c.stamp, undo_of(c.table_id, "c1"));
        if (c.refusal) {
            ASSERT_FALSE(undone);
            EXPECT_EQ(sentence(undone.error()), *c.refusal);
            EXPECT_TRUE(store->any_id_exists("notes", "Notes", {1}).value());
        } else {
            ASSERT_TRUE(undone) << sentence(undone.error());
            EXPECT_FALSE(store->any_id_exists("notes", "Notes", {1}).value());
        }
    }
    // No member is asked for here and the stamp says the request came from outside, so the Ledger
    // removal refused to m1 goes through. The row is still there because that refusal changed
    // nothing.
    auto outside = Stamp::make("app:notes", "Undo");
    outside.asked_from_outside = true;
    EXPECT_TRUE(store->apply(outside, undo_of(TableId{2}, "c1")));
}

TEST(SqliteStoreApply, RemakesThePlansOfChangedAppsAndAfterANewCatalogOfEveryApp) {
    TempFile file("space.sqlite");
    auto store = open_store(file.path());
    Apply make;
    make.catalog = new_catalog(notes_catalog());
    // The second template names a column Notes doesn't have. That doesn't fail the apply: the
    // template is kept with no plan and with the reason it was refused.
    make.sources = {SourcesChange{"notes", std::nullopt, {{"main.tsx", "x"}},
                                  {{"SELECT title FROM Notes"}, {"SELECT nope FROM Notes"}}}};
    ASSERT_TRUE(store->apply(stamp(), make));
    auto db = SqliteFile::open(file.path()).value();
    // `refused IS NULL` is 0 for the refused template and 1 for the good one, so the refused one
    // comes first.
    auto kept = rows(db, "SELECT plan IS NOT NULL, refused FROM _zorv_plans WHERE app = 'notes' ORDER BY refused IS NULL");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0][0], SqlValue{std::int64_t{0}});
    EXPECT_NE(text_of(kept[0][1]).find("nope"), std::string::npos) << text_of(kept[0][1]);
    EXPECT_EQ(kept[1], (std::vector<SqlValue>{std::int64_t{1}, nullptr}));
    // Removing the app leaves it no plans.
    Apply remove;
    // Sources with no files and no templates remove the app; 1 is the commit that last wrote them.
    remove.sources = {SourcesChange{"notes", 1, {}, {}}};
    ASSERT_TRUE(store->apply(stamp(), remove));
    EXPECT_TRUE(rows(db, "SELECT * FROM _zorv_plans").empty());
}

// A failure says, for logs, which space and which operation it came from; an operation
// that another one called names the space once. Refusals keep their sentences as they are.
TEST(SqliteStore, FailuresNameTheSpaceAndTheOperation) {
    TempFile file("space.sqlite");
    // The stores are opened before the tables are dropped, so the failures come from the
    // operations themselves. This one has a name for its messages; the next has none and is called
    // by its file path.
    auto named = SqliteStore::open(SqliteFile::open(file.path()).value(), "Notes").value();
    auto by_path = open_store(file.path());
    // This store keeps all its tables, so its read of an unknown app ends in a refusal and not in
    // a failure of SQLite.
    auto fresh = SqliteStore::open(SqliteFile::open(":memory:").value(), "Notes").value();
    {
        auto db = SqliteFile::open(file.path()).value();
        run(db, "DROP TABLE _zorv_members");
        run(db, "DROP TABLE _zorv_roles");
    }
    ChangeQuery seen;
    // Listing commits as seen by a member reads the roles first, which gives a failure inside an
    // operation that another one called.
    seen.seen_by = "m1";
    // The folder in this path doesn't exist, and SQLite makes a missing file but not a missing
    // folder, so opening fails.
    auto const missing = file.path() + ".missing/space.sqlite";
    auto const unopened = SqliteFile::open(missing).error();  // its sentence names the file
    // An answer that succeeded against expectation becomes a made-up failure, so error() isn't
    // asked of a value and the comparison below fails with a readable text.
    auto error_of = [](auto const& answer) { return answer ? DataError::failed("no failure") : answer.error(); };
    struct Case { DataError error; std::string text; std::string diagnostic; };
    Case const cases[] = {
        {error_of(named->members()), "space \"Notes\": list the members: no such table: _zorv_members",
         "space \"Notes\": list the members: Failed(\"no such table: _zorv_members\")"},
        {error_of(named->changes(seen)), "space \"Notes\": list the commits: read the roles: no such table: _zorv_roles",
         "space \"Notes\": list the commits: read the roles: Failed(\"no such table: _zorv_roles\")"},
        {error_of(by_path->members()),
         "space " + zorv_core::quoted(file.path()) + ": list the members: no such table: _zorv_members",
         "space " + zorv_core::quoted(file.path()) + ": list the members: Failed(\"no such table: _zorv_members\")"},
        {error_of(fresh->read_once("tasks", zorv_data::sql::Template{{"select 1"}}, {}, "m1")),
         "There is no app tasks in this space.",
         "space \"Notes\": read once of app \"tasks\": Refused(\"There is no app tasks in this space.\")"},
        {error_of(SqliteStore::open_path(missing, "Notes")), unopened.to_string(),
         "space \"Notes\": open the space file: " + unopened.diagnostic()},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        // The two forms differ for a refusal: the sentence stands alone, while the diagnostic adds
        // the space, the operation and the kind of error.
        EXPECT_EQ(c.error.to_string(), c.text);
        EXPECT_EQ(c.error.diagnostic(), c.diagnostic);
    }
}
