/*
 * Makes snapshots of stores, restores them into fresh ones and compares the two through plain SQL.
 * snapshot_bytes and restored are the two halves of that path: one joins the chunks a snapshot
 * gives, the other cuts the bytes into pieces, feeds them to a restore and finishes it. The damage
 * cases skip the first half and build a snapshot by hand: a header, the kept tables in their fixed
 * order, then the app tables in catalog order. The last tests cover failures on the snapshot's
 * side, a commit between chunks and a source that never runs its work.
 */
#include "data/store/restore.h"

#include "data/snapshot/layout.h"
#include "data/store/snapshot.h"
#include "fixtures/snapshot/builders.h"
#include "snapshot_space.h"

#include <map>
#include <random>

using namespace snapshot_space;
using snapshot_fixtures::damaged;
using zorv_data::DataError;
using zorv_data::driver::Sql;
namespace sf = snapshot_fixtures;

namespace {

template<class T>
using Result = zorv_core::Result<T, DataError>;

Result<std::string> snapshot_bytes(std::shared_ptr<SqliteStore> store) {
    auto snapshot = ZORV_TRY(snapshot_of(std::move(store)));
    std::string bytes;
    // The snapshot ends with an empty optional, so the optional and not the chunk's length stops
    // the loop. An error from next() leaves the function and drops the bytes joined so far.
    while (auto chunk = ZORV_TRY(snapshot.next()))
        bytes += *chunk;
    return bytes;
}

// Restores `bytes` fed `piece` bytes at a time into the fresh file at `path`.
Result<std::shared_ptr<SqliteStore>> restored(std::string const& bytes, std::string const& path = ":memory:",
                                              std::size_t piece = 4096,
                                              std::optional<zorv_data::history::Mover> mover = std::nullopt) {
    auto file = ZORV_TRY(SqliteFile::open(path));
    auto restoring = ZORV_TRY(restore(std::move(file)));
    // substr cuts the last piece short: 10000 bytes in pieces of 4096 go as 4096, 4096 and 1808.
    // Empty bytes make no call to take at all, which leaves it to the finish to refuse them. A
    // piece of 0 would never advance.
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        ZORV_TRY(restoring.take(std::string_view(bytes).substr(at, piece)));
    // The finish is called on an rvalue, so the restore is used up here and takes no more pieces.
    return std::move(restoring).finish_for(std::move(mover));
}

// A failed statement is recorded as a test failure, but the test goes on with empty rows. An
// ASSERT can't be used here, because it returns without a value.
Rows query(SqliteStore& store, std::string const& statement) {
    Rows rows;
    auto done = store.read_sql([&](Sql& sql) -> Result<void> {
        rows = ZORV_TRY(sql.query(statement, {})).rows;
        return {};
    });
    EXPECT_TRUE(done) << statement << ": " << done.error().to_string();
    return rows;
}

// SQLite keeps its own tables under names that start with sqlite_, so they are left out. The fixed
// order lets the lists of two stores be compared directly.
std::vector<std::string> table_names(SqliteStore& store) {
    std::vector<std::string> names;
    for (auto const& row : query(store, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                        "'sqlite_%' ORDER BY name"))
        names.push_back(text_of(row[0]));
    return names;
}

std::string sentence(DataError const& error) { return error.to_string(); }

}

// Every table, system and app, comes back with the same rows under the same rowids; the
// membership index is queued anew, so only its two tables differ.
TEST(Restore, GivesBackEveryTableOfASpace) {
    TempFile from("from.sqlite");
    TempFile to("to.sqlite");
    auto store = rich_space(from.path());
    auto bytes = snapshot_bytes(store);
    ASSERT_TRUE(bytes) << bytes.error().to_string();
    auto copy = restored(*bytes, to.path(), 1000);
    ASSERT_TRUE(copy) << copy.error().to_string();

    auto const names = table_names(*store);
    // The loop below asks both stores for each name, so a table missing from the copy has to end
    // the test here.
    ASSERT_EQ(table_names(**copy), names);
    // rich_space makes three app tables, t1, t2 and t3, and the other 25 are the store's own. A
    // new system table changes the first number.
    EXPECT_EQ(names.size(), 25u + 3u);
    for (auto const& name : names) {
        SCOPED_TRACE(name);
        // The keys of this table are compared with a fixed list after the loop instead.
        if (name == "_zorv_index_due")
            continue;
        // The plans are made again, so their rowids are new.
        auto const all = name == "_zorv_plans" ? "SELECT * FROM _zorv_plans ORDER BY app, fingerprint"
                                               : "SELECT rowid, * FROM \"" + name + "\" ORDER BY rowid";
        EXPECT_EQ(query(**copy, all), query(*store, all));
    }
    // The loop compares rows only and would not notice a lost index or trigger, so their SQL is
    // compared here.
    auto const schema = "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                        "ORDER BY name";
    EXPECT_EQ(query(**copy, schema), query(*store, schema));
    // These are the two members, the invitation and the waiting account that rich_space records.
    // Each has to be queued once, in this order of seq.
    EXPECT_EQ(query(**copy, "SELECT key FROM _zorv_index_due ORDER BY seq"),
              (Rows{{std::string("member:m1")}, {std::string("member:m2")}, {std::string("invitation:" + hash_of(1))},
                    {std::string("waits:acct")}}));
    EXPECT_EQ(text_of(query(**copy, "PRAGMA integrity_check")[0][0]), "ok");
    EXPECT_EQ((*copy)->catalog().value, store->catalog().value);
    EXPECT_EQ((*copy)->catalog().at, store->catalog().at);

    // The copy logs its changes as the original does.
    Apply more;
    // Id 1000 lies beyond the 30 notes of rich_space, so this is a plain insert and adds one row
    // to the change log. The original takes no commit after its snapshot, so its own count plus
    // one is what the copy must have.
    more.rows = {note(1000, "after")};
    ASSERT_TRUE((*copy)->apply(stamp(), more));
    EXPECT_EQ(query(**copy, "SELECT count(*) FROM _zorv_row_changes"),
              (Rows{{std::int64_t{1} + std::get<std::int64_t>(query(*store, "SELECT count(*) FROM _zorv_row_changes")[0][0])}}));
}

// The copy's full-text indexes are built from the restored rows and follow its commits.
TEST(Restore, BuildsTheFullTextIndexesOfTheRestoredRows) {
    auto store = SqliteStore::open_path(":memory:").value();
    auto catalog = notes_catalog();
    // The flag is set before the first commit, so t1 is made with a searchable title and the
    // snapshot carries a catalog that says so.
    catalog.tables[0].columns[0].searchable = true;
    auto first = with_catalog(*store, catalog, {CreateTable{TableId{1}}});
    first.sources = {sources(*store, "notes", "export default 1")};
    first.rows = {note(1, "lemon tart"), note(2, "plain bread")};
    apply_ok(*store, first);
    auto bytes = snapshot_bytes(store);
    ASSERT_TRUE(bytes) << bytes.error().to_string();
    auto copy = restored(*bytes);
    ASSERT_TRUE(copy) << copy.error().to_string();

    using zorv_core::host::FoundRow;
    // No commit has reached the copy yet, so a hit here can come only from an index filled during
    // the restore. Note 2 lacks the word and must stay out.
    auto found = (*copy)->search("lemon", "m1");
    ASSERT_TRUE(found) << found.error().to_string();
    EXPECT_EQ(*found, (std::vector<FoundRow>{{"notes", "Notes", 1, "lemon tart"}}));
    Apply more;
    more.rows = {note(3, "lemon curd")};
    apply_ok(**copy, more);
    // Notes 1 and 3 match now, the second one through the commit made on the copy.
    EXPECT_EQ((*copy)->search("lemon", "m1").value().size(), 2u);
}

TEST(Restore, RenamesAMemberEverywhereTheCopyKeepsThem) {
    auto store = rich_space(":memory:", 3);
    // The commits of rich_space have person:m1 as their author. This one has the app as its author
    // and m1 only as the member who asked, so the rename is tried on both columns.
    Apply asked;
    asked.rows = {note(500, "asked")};
    ASSERT_TRUE(store->apply(Stamp::make("app:notes", "Add").asked_by_member("m1"), asked));
    auto copy = restored(snapshot_bytes(store).value(), ":memory:", 4096, zorv_data::history::Mover{"m1", "m9"});
    ASSERT_TRUE(copy) << copy.error().to_string();
    // The author is kept with a prefix, so person:m1 has to become person:m9 while app:notes stays
    // as it is.
    EXPECT_EQ(query(**copy, "SELECT DISTINCT author FROM _zorv_commits ORDER BY author"),
              (Rows{{std::string("app:notes")}, {std::string("person:m9")}}));
    EXPECT_EQ(query(**copy, "SELECT member FROM _zorv_commits WHERE member IS NOT NULL"), (Rows{{std::string("m9")}}));
    EXPECT_EQ(query(**copy, "SELECT id FROM _zorv_members ORDER BY id"), (Rows{{std::string("m2")}, {std::string("m9")}}));
    EXPECT_EQ(query(**copy, "SELECT member FROM _zorv_stored"), (Rows{{std::string("m9")}}));
    // The member's id sits in the row itself and again in the JSON image the change log keeps of
    // that row. Both are checked, since a rename of only one would make the log disagree with the
    // table.
    EXPECT_EQ(query(**copy, "SELECT addedBy FROM t1 WHERE id = 500"), (Rows{{std::string("m9")}}));
    EXPECT_EQ(query(**copy, "SELECT json_extract(after, '$.\"addedBy\"') FROM _zorv_row_changes WHERE row = 500"),
              (Rows{{std::string("m9")}}));
    // Renaming left no trace in the change log.
    EXPECT_EQ(query(**copy, "SELECT count(*) FROM _zorv_row_changes"),
              query(*store, "SELECT count(*) FROM _zorv_row_changes"));
}

TEST(Restore, RefusesAStoreThatHoldsSomething) {
    auto file = SqliteFile::open(":memory:").value();
    ASSERT_TRUE(zorv_data::history::prepare(file));
    // One row in a system table is enough to count as holding something. The refusal comes from
    // restore itself, before it is given any bytes.
    run(file, "INSERT INTO _zorv_members VALUES ('m1', 'Ada', 'red', 1, 1, NULL)");
    auto restoring = restore(std::move(file));
    ASSERT_FALSE(restoring);
    EXPECT_EQ(sentence(restoring.error()), "A snapshot is restored only into a store that holds nothing yet");
}

namespace {

using sf::Record;

// The table parts of the first `n` kept tables, each with the rows given for it.
std::vector<Record> kept_parts(std::size_t n, std::map<std::string, std::vector<Record>> rows = {}) {
    std::vector<Record> parts;
    auto const kept = zorv_data::snapshot::kept_tables();
    // An n above the number of kept tables gives them all.
    for (std::size_t k = 0; k < n && k < kept.size(); ++k) {
        parts.push_back(sf::table(std::string(kept[k].name), kept[k].column_names()));
        // For a table without given rows, operator[] adds an empty list, so only the table part is
        // written. That changes the map, which is why it is taken by value. A name that matches no
        // kept table is passed over without notice.
        for (auto& row : rows[std::string(kept[k].name)])
            parts.push_back(row);
    }
    return parts;
}

// The header has to be the first part, so it goes in front of whatever is given. A null commit
// goes with a history that has no commits.
std::string snapshot_file(SqlValue commit, std::vector<Record> parts) {
    parts.insert(parts.begin(), sf::header(std::move(commit)));
    return sf::file_of({sf::sealed(parts)});
}

Record catalog_row(std::int64_t commit, Catalog const& catalog) {
    return sf::row({commit, zorv_data::catalog::catalog_text(catalog)});
}

Record commit_row(std::int64_t id) {
    return sf::row({id, nullptr, std::int64_t{1}, std::string("person:m1"), std::string("x"), nullptr, nullptr,
                    std::string("write"), nullptr, nullptr});
}

Catalog two_tables() {
    auto catalog = notes_catalog();
    catalog.tables.push_back(tasks_table());
    return catalog;
}

// A restore that succeeds gives "(restored)", so a refusal that didn't happen shows up as a text
// mismatch and error() is never asked of a success. Inside, the parameter hides the function of
// the same name.
std::string refusal(Result<std::shared_ptr<SqliteStore>> const& restored) {
    return restored ? "(restored)" : sentence(restored.error());
}

}

TEST(Restore, TakesASnapshotOfAStoreWithoutApps) {
    // Without a catalog row there are no app tables to wait for, so the kept tables alone make a
    // complete snapshot.
    auto copy = restored(snapshot_file(nullptr, kept_parts(20)));
    ASSERT_TRUE(copy) << copy.error().to_string();
    EXPECT_EQ((*copy)->catalog().value, Catalog{});
}

// The newest catalog is the one whose tables are made, whichever order its rows came in.
TEST(Restore, MakesTheTablesOfTheNewestCatalog) {
    Catalog older;
    older.tables.push_back(tasks_table());
    // Commit 5 has only Tasks and commit 9 has Notes. In the second round the row of commit 9
    // comes first, so a restore that took the last row for the newest would expect t2 and refuse
    // the t1 that follows.
    for (bool newest_first : {false, true}) {
        SCOPED_TRACE(newest_first);
        std::vector<Record> catalogs{catalog_row(5, older), catalog_row(9, notes_catalog())};
        if (newest_first)
            std::swap(catalogs[0], catalogs[1]);
        auto parts = kept_parts(20, {{"_zorv_catalogs", catalogs}});
        parts.push_back(sf::table("t1", {"id", "c1", "c2", "addedBy"}));
        parts.push_back(sf::row({std::int64_t{4}, std::string("a"), nullptr, std::string("m1")}));
        auto copy = restored(snapshot_file(nullptr, parts));
        ASSERT_TRUE(copy) << copy.error().to_string();
        EXPECT_EQ((*copy)->catalog().value, notes_catalog());
        EXPECT_EQ(query(**copy, "SELECT id, c1 FROM t1"), (Rows{{std::int64_t{4}, std::string("a")}}));
    }
}

TEST(Restore, RefusesEachDamageWithItsReason) {
    // All the kept tables and a catalog with t1 and t2, but no part for either app table. Used
    // alone it is the case of the missing app table; the copies made from it add the part or row
    // that spoils them.
    auto const with_catalog = kept_parts(20, {{"_zorv_catalogs", {catalog_row(1, two_tables())}}});
    auto tasks_first = with_catalog;
    tasks_first.push_back(sf::table("t2", {"id", "c1", "c2", "addedBy"}));
    auto other_columns = with_catalog;
    other_columns.push_back(sf::table("t1", {"id", "c1", "addedBy"}));
    // There is no catalog row here, so even a t1 of a plausible shape belongs to no known table.
    auto unknown = kept_parts(20);
    unknown.push_back(sf::table("t1", {"id", "addedBy"}));
    auto misfit = with_catalog;
    misfit.push_back(sf::table("t1", {"id", "c1", "c2", "addedBy"}));
    // c1 keeps text and gets the integer 5. The table part before it is right, so only this row
    // can cause the refusal.
    misfit.push_back(sf::row({std::int64_t{1}, std::int64_t{5}, nullptr, nullptr}));
    auto bad_catalog = kept_parts(20, {{"_zorv_catalogs", {sf::row({std::int64_t{1}, std::string("{")})}}});
    struct Case { char const* what; std::string file; std::string refusal; };
    Case const cases[] = {
        {"tables in another order", snapshot_file(nullptr, tasks_first), damaged("t2 comes where t1 belongs")},
        {"other columns", snapshot_file(nullptr, other_columns), damaged("Notes has other columns than the space gives it")},
        {"a table the catalog lacks", snapshot_file(nullptr, unknown), damaged("t1 is a table the space doesn't have")},
        {"a value of another kind", snapshot_file(nullptr, misfit),
         damaged("a value in Notes isn't of the kind its column keeps")},
        {"ten kept tables alone", snapshot_file(nullptr, kept_parts(10)),
         damaged("the rows of some of its tables are missing")},
        {"an app table missing", snapshot_file(nullptr, with_catalog), damaged("the rows of some of its tables are missing")},
        {"a header past its history", snapshot_file(std::int64_t{7}, kept_parts(20, {{"_zorv_commits", {commit_row(6)}}})),
         damaged("its history doesn't end at the commit its header names")},
        {"a header before its history", snapshot_file(nullptr, kept_parts(20, {{"_zorv_commits", {commit_row(6)}}})),
         damaged("its history doesn't end at the commit its header names")},
        {"a kept table out of order", snapshot_file(nullptr, {sf::table("_zorv_commits", {"id"})}),
         damaged("_zorv_commits comes where _zorv_catalogs belongs")},
        {"a catalog that doesn't read", snapshot_file(nullptr, bad_catalog),
         damaged("a catalog in it doesn't read: ")},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const got = refusal(restored(c.file));
        // Only the beginning is compared, because the JSON reader's own message follows the reason
        // for the unreadable catalog.
        EXPECT_EQ(got.substr(0, c.refusal.size()), c.refusal);
    }
}

TEST(Restore, StopsForGoodAtTheFirstFailedPiece) {
    // The test opens the store a second time at the end, which needs a file on disk; another open
    // of :memory: would give a new, empty database.
    TempFile file("fresh.sqlite");
    auto restoring = restore(SqliteFile::open(file.path()).value()).value();
    auto const good = snapshot_file(nullptr, kept_parts(20));
    // The first 12 bytes are a good beginning, and the next thing due is a chunk's length, which
    // the four zero bytes then give as 0.
    ASSERT_TRUE(restoring.take(good.substr(0, 12)));
    ASSERT_FALSE(restoring.take(std::string(4, '\0')));  // a chunk of length 0
    auto const stopped = "This restore stopped at an earlier part of the snapshot; restore it again into a fresh store";
    // This is exactly the rest of the good snapshot, so only the earlier failure can be the reason
    // it is refused.
    EXPECT_EQ(sentence(restoring.take(good.substr(12)).error()), stopped);
    EXPECT_EQ(refusal(std::move(restoring).finish_for(std::nullopt)), stopped);
    // The file keeps its marker, so no store opens it.
    EXPECT_EQ(refusal(SqliteStore::open_path(file.path())),
              "This store was being restored from a snapshot and the restore didn't finish; restore the snapshot "
              "again into a fresh store");
}

// Damaged copies of a real snapshot, cut short or with one bit flipped, fed in pieces of
// random sizes: every one is refused, by a piece or by the finish.
TEST(Restore, RefusesEveryDamagedCopyOfASnapshot) {
    auto const bytes = snapshot_bytes(rich_space(":memory:", 4)).value();
    // The fixed seed repeats the same rounds on each run with the same standard library, so the
    // round number in the trace is enough to find a failure again.
    std::mt19937 random(7);
    for (int round = 0; round < 120; ++round) {
        auto damaged_copy = bytes;
        // Every third round cuts the copy, 40 of the 120, and the other 80 flip a bit.
        if (round % 3 == 0) {
            // The new length is at most one less than the old, so something is missing each time.
            // It can be 0, and then no piece is fed and the finish alone has to refuse.
            damaged_copy.resize(std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random));
        } else {
            auto const at = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random);
            // The mask has one bit set and is never 0, so the byte changes each time. In round 10
            // it is 1 << 2, which is 4 and turns 'a' (0x61) into 'e' (0x65).
            damaged_copy[at] = static_cast<char>(damaged_copy[at] ^ (1 << (round % 8)));
        }
        SCOPED_TRACE(round);
        auto const piece = std::uniform_int_distribution<std::size_t>(1, 3000)(random);
        EXPECT_FALSE(restored(damaged_copy, ":memory:", piece));
    }
}

// A table of 98 columns has 100 with id and addedBy: as many as a result row may hold,
// so its rows are read without a separate rowid.
TEST(SnapshotOfStore, CarriesATableOfAHundredColumns) {
    auto store = SqliteStore::open_path(":memory:").value();
    std::vector<CatalogColumn> columns;
    auto image = json::Object{};
    for (ColumnId c = 1; c <= 98; ++c) {
        columns.push_back(column(c, "f" + std::to_string(c), kind(KindType::Integer), true));
        // Each column holds its own number, so values that changed places on the way would show in
        // the comparison.
        image.add("c" + std::to_string(c), static_cast<std::int64_t>(c));
    }
    auto wide = with_catalog(*store, Catalog{{table(1, "Wide", columns, "notes")}}, {CreateTable{TableId{1}}});
    wide.rows = {GuardedRow{std::nullopt, image, TableId{1}, 1}};
    apply_ok(*store, wide);
    auto copy = restored(snapshot_bytes(store).value());
    ASSERT_TRUE(copy) << copy.error().to_string();
    EXPECT_EQ(query(**copy, "SELECT * FROM t1"), query(*store, "SELECT * FROM t1"));
}

TEST(SnapshotOfStore, ACommitBetweenChunksEndsItWithAConflict) {
    auto store = rich_space(":memory:", 3);
    Apply big;
    // The title of 3,000,000 characters makes the snapshot too big for its first chunk, so the
    // commit further down lands while chunks are still due.
    big.rows = {note(900, std::string(3000000, 'x'))};
    apply_ok(*store, big, "big");
    // A failed ASSERT in apply_ok ends only that helper; this line ends the test too.
    ASSERT_FALSE(HasFatalFailure());
    auto snapshot = snapshot_of(store).value();
    ASSERT_TRUE(snapshot.next().value());
    Apply more;
    more.rows = {note(901, "later")};
    apply_ok(*store, more, "more");
    auto const next = snapshot.next();
    ASSERT_FALSE(next);
    EXPECT_EQ(next.error(), DataError::conflict("The space changed while its snapshot was being made; make the snapshot again"));
    // After the conflict next() gives the same empty optional as a normal end, so a caller has to
    // act on the error when it comes.
    EXPECT_EQ(snapshot.next().value(), std::nullopt);
}

TEST(SnapshotOfStore, FailsWhenTheStoreGivesNothing) {
    // Reports success without ever calling the work it is given. The result alone looks fine, so
    // Snapshot::of has to notice by itself that nothing was read.
    struct Closed final : zorv_data::snapshot::Source {
        Result<void> read_sql(zorv_data::snapshot::Work const&) override { return {}; }
    };
    auto snapshot = zorv_data::snapshot::Snapshot::of(std::make_shared<Closed>());
    ASSERT_FALSE(snapshot);
    EXPECT_EQ(snapshot.error().to_string(), "the store gave nothing to make a snapshot of");
}
