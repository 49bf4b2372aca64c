// Importing rows into a space's store: the checks before anything is written, one commit
// for every table with its activity-log entry, kept ids, the file count, the replay of a
// resent import, and no transaction left open after any answer (another connection writes
// the file at once).
#include "data/audit/audited.h"
#include "core/files.h"
#include "core/json/read.h"
#include "store_space.h"

#include "fixtures/command_output.h"
#include "fixtures/temp_path.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace store_space;
using zorv_core::json::Object;
using zorv_data::audit::Counted;

// The space of store_space with a photo on Notes and a Diary each member reads alone.
Catalog import_catalog() {
    auto catalog = space_catalog();
    // The new column takes the id 3, so the table's next id moves to 4. Rows from titled() leave
    // the photo out and are still accepted.
    catalog.tables[0].columns.push_back(column(3, "photo", kind(KindType::File), true));
    catalog.tables[0].next = 4;
    auto diary = table(4, "Diary", {column(1, "title", kind(KindType::Text))}, "notes");
    // With Own as the read rule a member can't see whether other people's rows already hold an id,
    // which is why an import that keeps ids is refused for Diary.
    diary.access.read = {zorv_data::access::Own{}};
    diary.access.write = zorv_data::access::Members{{zorv_data::access::Own{}}};
    catalog.tables.push_back(diary);
    return catalog;
}

// Titles count up from 0: titled(2) gives r0 and r1. Another prefix gives the same number of rows
// with other content, which the test of a reused write id needs.
std::vector<Object> titled(std::size_t count, std::string const& prefix = "r") {
    std::vector<Object> rows;
    for (std::size_t n = 0; n < count; ++n)
        rows.push_back(Object{}.add("title", prefix + std::to_string(n)));
    return rows;
}

// The hash depends on the number alone, so two rows with the same number refer to one file
// whatever their titles. Only the reference is made here; no file content is stored.
Object with_photo(std::string const& title, int file) {
    auto const hash = zorv_core::files::Hash::of_content("file " + std::to_string(file)).text();
    return Object{}.add("title", title).add(
        "photo", Object{}.add("hash", hash).add("name", "f.png").add("type", "image/png").add("size", 1));
}

// An import without kept ids: the id list stays empty and the flag is false, so the store numbers
// the rows.
ImportTable rows_for(std::string table, std::vector<Object> rows) { return ImportTable{"notes", std::move(table), std::move(rows), {}, false}; }

// Takes one entry in ids for each row, where nullopt leaves the choice to the store. The lengths
// are not compared here, so a test can hand over a list that is too short.
ImportTable kept(std::string table, std::vector<Object> rows, std::vector<std::optional<std::int64_t>> ids) {
    return ImportTable{"notes", std::move(table), std::move(rows), std::move(ids), true};
}

// The store lives in a file on disk, not in memory, because the checks open connections of their
// own to the same database.
struct StoreImport : ::testing::Test {
    std::string path = zorv_test::temp_path("store_import.sqlite");
    std::shared_ptr<SqliteStore> store;
    // Stays m1 even in imports stamped by m2. The refusals that depend on the member follow the
    // stamp, not this asker.
    zorv_data::audit::Asker asker{{"m1", "Ann"}, "laptop"};

    void SetUp() override {
        // The -wal and -shm files belong to the database beside them, so a leftover one must not
        // meet a new file. Removing a file that doesn't exist is no error.
        for (auto suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
        store = make_space(import_catalog(), path);
        // With this role in place m1 can import into Tasks; m2 is not given it and is refused
        // there. The diary row below is m2's own, so m1 can't see it.
        ASSERT_TRUE(store->change_roles(zorv_data::roles::change::AppRole{"m1", "editor", true}));
        ASSERT_TRUE(store->write_edits(by("m2"), "notes", {host::Insert{"diary", Object{}.add("title", "theirs")}}));
    }

    // The tests import through this helper so that the lock is checked after refusals as well as
    // successes. A transaction left open would otherwise show up only in some later write.
    Answer<ImportedRows> import(std::vector<ImportTable> const& tables, Stamp stamp = by("m1")) {
        auto answer = store->import_rows(stamp, asker, tables);
        EXPECT_FALSE(writer_locked_out()) << "the import left its transaction open";
        return answer;
    }

    // Whether another connection is kept from writing the file right now.
    bool writer_locked_out() const {
        sqlite3* other = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE asks for the write lock at once. This connection has no busy timeout, so
        // it fails without waiting if the lock is held, and sqlite3_exec then stops before
        // ROLLBACK. If it gets the lock, ROLLBACK gives it back.
        bool const locked = sqlite3_exec(other, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr) != SQLITE_OK;
        sqlite3_close(other);
        return locked;
    }

    // Reads as m1 through the store, so the answer holds just the rows m1 may see, in ascending
    // order of id. A failed read is reported and gives an empty list.
    std::vector<std::int64_t> ids_of(std::string const& table) {
        auto rows = store->read_once("notes", sql::Template{{"select id from " + table + " order by id"}}, {}, "m1");
        EXPECT_TRUE(rows) << rows.error().to_string();
        std::vector<std::int64_t> ids;
        for (auto const& row : rows ? rows->rows : std::vector<Object>{})
            ids.push_back(zorv_core::json::read_i64(*row.find("id")).value());
        return ids;
    }

    // The newest commit's id, as another connection reads it.
    std::uint64_t commits() const {
        sqlite3* other = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // max over an empty table is null, which coalesce turns into 0. An aggregate without group
        // by gives one row in either case, so the step below can expect SQLITE_ROW.
        sqlite3_prepare_v2(other, "select coalesce(max(id), 0) from _zorv_commits", -1, &statement, nullptr);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
        auto const newest = static_cast<std::uint64_t>(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(other);
        return newest;
    }
};

TEST_F(StoreImport, RefusalsWriteNothing) {
    // Its id 1 serves twice: the case with ids 9 and 1 runs into it, and it is the one row Notes
    // must still hold after each refusal.
    ASSERT_TRUE(import({rows_for("notes", titled(1))}));  // row 1 of Notes is taken
    auto const before = commits();
    auto outside = by("m1");
    outside.asked_from_outside = true;
    struct Case {
        char const* what;
        std::vector<ImportTable> tables;
        Stamp stamp;
        std::string sentence;
    };
    // Several cases put a good table or id before the bad one, so a check made while writing would
    // leave rows behind. 5000 and 5001 rows pass the limit of 10000 only when added up. The parts
    // "notes" and "Notes" name one table, so the id 7 in both is a duplicate. In 9 and 1 only the
    // 1 is taken.
    std::vector<Case> const cases{
        {"no rows at all", {rows_for("notes", {}), rows_for("tasks", {})}, by("m1"), "There are no rows to import."},
        {"10,001 rows over two tables", {rows_for("notes", titled(5000)), rows_for("tasks", titled(5001))}, by("m1"),
         "An import can bring in at most 10000 rows at a time; split the file and import it in parts."},
        {"asked from outside", {rows_for("notes", titled(1))}, outside, "An import must name the member who asked for it."},
        {"a table the app doesn't have", {rows_for("notes", titled(1)), rows_for("nope", titled(1))}, by("m1"),
         "There is no table nope in notes."},
        {"an app the member doesn't use", {ImportTable{"vault", "secrets", titled(1), {}, false}}, by("m1"),
         "The member asking doesn't use the app vault: the space's owner or an admin chooses who uses it, from the app's "
         "menu."},
        {"ids kept where the member sees only their own rows", {kept("diary", titled(1), {5})}, by("m2"),
         "Row IDs can't be preserved for Diary because you can't see every row in it. Review the preview again to import "
         "with new IDs."},
        {"fewer ids than rows", {kept("notes", titled(2), {5})}, by("m1"), "Imported row IDs must match the number of rows."},
        {"the id 0", {kept("notes", titled(1), {0})}, by("m1"), "Row IDs for Notes must be positive whole numbers."},
        {"a negative id", {kept("notes", titled(1), {-4})}, by("m1"), "Row IDs for Notes must be positive whole numbers."},
        {"one id twice in a table", {kept("notes", titled(2), {7, 7})}, by("m1"),
         "This import has duplicate row IDs for Notes. Review the preview again before importing."},
        {"one id in two parts for one table", {kept("notes", titled(1), {7}), kept("Notes", titled(1), {7})}, by("m1"),
         "This import has duplicate row IDs for Notes. Review the preview again before importing."},
        {"an id already taken", {kept("notes", titled(2), {9, 1})}, by("m1"),
         "Some row IDs in Notes are already taken because rows were added since the preview. Review the preview again "
         "before importing."},
        {"a row outside the member's change rule", {rows_for("notes", titled(1)), rows_for("tasks", titled(1))}, by("m2"),
         "You aren't one of the members who may add or change this in Tasks, so nothing changed."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = import(c.tables, c.stamp);
        // sentence is meant for refusals, so an import that succeeds or fails in another way is
        // reported here and the loop goes on to the next case.
        if (answer || !answer.error().refusal()) {
            ADD_FAILURE() << (answer ? "imported" : answer.error().diagnostic());
            continue;
        }
        EXPECT_EQ(sentence(answer.error()), c.sentence);
        // Compared after each case, so a case that writes something is named by its own trace.
        EXPECT_EQ(commits(), before);
        EXPECT_EQ(ids_of("notes"), std::vector<std::int64_t>{1});
        EXPECT_TRUE(ids_of("tasks").empty());
    }
    // A table with no rows is passed over unchecked.
    auto passed = import({rows_for("notes", titled(1)), rows_for("nope", {})});
    ASSERT_TRUE(passed) << passed.error().to_string();
    // The table without rows is missing from the counts, and Notes appears under its app id and
    // its own name, not as the import spelled it.
    EXPECT_EQ(passed->tables, (std::vector<Counted>{{"notes/Notes", 1}}));
}

// 4000 and 6000 rows come to exactly the 10000 allowed, the largest import that still passes.
TEST_F(StoreImport, TenThousandRowsOfTwoTablesAreOneCommitWithOneLogEntry) {
    auto const before = commits();
    // SetUp has already changed roles and written a row, so the log is compared with its size at
    // this point and not with zero.
    auto const log_before = store->activity_log()->size();
    int told = 0;
    auto watch = store->watch([&](Changed const&) { ++told; });
    auto answer = import({rows_for("notes", titled(4000)), rows_for("tasks", titled(6000))});
    ASSERT_TRUE(answer) << answer.error().to_string();
    EXPECT_EQ(answer->commit, before + 1);
    EXPECT_EQ(answer->rows, 10'000u);
    EXPECT_EQ(answer->tables, (std::vector<Counted>{{"notes/Notes", 4000}, {"notes/Tasks", 6000}}));
    EXPECT_EQ(commits(), before + 1);
    EXPECT_EQ(told, 1);
    auto const log = store->activity_log().value();
    ASSERT_EQ(log.size(), log_before + 1);
    EXPECT_EQ(log.back().what, (zorv_data::audit::Audited(zorv_data::audit::event::Imported{answer->tables, 0})));

    // The file as sqlite3 itself reads it: whole, with every row.
    auto const catalog = store->catalog().value;
    // The shell gets the path and the statement in single quotes, so neither may contain one. The
    // answer keeps its line end, hence "ok\n" and "4000\n" below.
    auto const sqlite3 = [&](std::string const& statement) {
        return zorv_test::command_output("sqlite3 '" + path + "' '" + statement + "'");
    };
    EXPECT_EQ(sqlite3("PRAGMA integrity_check"), "ok\n");
    // The file knows the table by its physical name, which is looked up in the catalog.
    EXPECT_EQ(sqlite3("select count(*) from " + catalog.tables[0].physical), "4000\n");
    EXPECT_EQ(sqlite3("select count(*) from " + catalog.tables[1].physical), "6000\n");
}

TEST_F(StoreImport, KeptIdsAbsentIdsAndTheSameIdInAnotherTable) {
    auto answer = import({kept("notes", titled(3), {5, std::nullopt, 9}), kept("tasks", titled(1), {5})});
    ASSERT_TRUE(answer) << answer.error().to_string();
    // The row without an id gets a new one of the store's choosing.
    auto const notes = ids_of("notes");
    ASSERT_EQ(notes.size(), 3u);
    // The smallest id is 5, so the store chose a number above it for the middle row. Which one is
    // left open: three rows holding 5 and 9 are enough.
    EXPECT_EQ(notes[0], 5);
    EXPECT_NE(std::find(notes.begin(), notes.end(), 9), notes.end());
    // The id 5 is now in Notes as well: ids need to be unique within a table, not across the
    // import.
    EXPECT_EQ(ids_of("tasks"), std::vector<std::int64_t>{5});
    // Ids of a table are only checked when kept.
    EXPECT_TRUE(import({rows_for("tasks", titled(2))}));
}

TEST_F(StoreImport, FilesAreCountedOncePerHashUpTo500) {
    std::vector<Object> rows;
    for (int n = 0; n < 500; ++n)
        rows.push_back(with_photo("p" + std::to_string(n), n));
    // Shares file 0 with the first row, so 501 rows refer to 500 files, which is just within the
    // limit.
    rows.push_back(with_photo("again", 0));
    auto answer = import({rows_for("notes", rows)});
    ASSERT_TRUE(answer) << answer.error().to_string();
    EXPECT_EQ(answer->files, 500u);
    EXPECT_EQ(answer->rows, 501u);
    // File 500 is the 501st hash. The other 500 came in with the first import, yet they count
    // again, since the limit is on what one import refers to.
    rows.push_back(with_photo("one more", 500));
    auto refused = import({rows_for("notes", rows)});
    ASSERT_FALSE(refused);
    EXPECT_EQ(sentence(refused.error()), "This import refers to 501 files; tallowin imports up to 500 files at a time.");
}

TEST_F(StoreImport, AResentImportAnswersTheFirstAndWritesNothing) {
    int told = 0;
    auto watch = store->watch([&](Changed const&) { ++told; });
    // Both notes refer to file 1, so the answer counts one file. The kept id 3 matters for the
    // resend: it is taken by then, so the replay has to be found before ids are checked, or the
    // second import would be refused.
    std::vector<ImportTable> const tables{rows_for("notes", {with_photo("a", 1), with_photo("b", 1)}), kept("tasks", titled(1), {3})};
    // The spaces are no part of the id: " w1 " and the "w1" sent below are the same write.
    auto const stamp = by("m1").for_write(" w1 ");
    auto first = import(tables, stamp);
    ASSERT_TRUE(first) << first.error().to_string();
    auto const after = commits();
    auto const logged = store->activity_log()->size();
    auto again = import(tables, by("m1").for_write("w1"));
    ASSERT_TRUE(again) << again.error().to_string();
    // The whole answer is equal, including the commit number, which is that of the first import.
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(again->files, 1u);
    EXPECT_EQ(commits(), after);
    EXPECT_EQ(store->activity_log()->size(), logged);
    EXPECT_EQ(told, 1) << "the watchers hear the first import only";
    EXPECT_EQ(ids_of("notes").size(), 2u);
    // Another member's same write id is another request.
    auto theirs = import({rows_for("notes", titled(1))}, by("m2").for_write("w1"));
    ASSERT_TRUE(theirs) << theirs.error().to_string();
    // m2's import is written as a new commit although m1 has used w1 already.
    EXPECT_EQ(theirs->commit, after + 1);
}

// The id of a write already answered, sent again with other rows, other ids or into another
// table, is refused as an ordinary write's is: nothing is written and nothing replayed.
TEST_F(StoreImport, AWriteIdResentWithOtherRowsIsRefused) {
    std::vector<ImportTable> const first{rows_for("tasks", titled(3))};
    ASSERT_TRUE(import(first, by("m1").for_write("w1")));
    auto const after = commits();
    auto const tasks = ids_of("tasks");
    // Against the first import these change the titles, the ids, the table, and the number of
    // tables, with everything else alike. Comparing only row counts or table names would let some
    // of them through as a replay.
    std::vector<ImportTable> const others[] = {
        {rows_for("tasks", titled(3, "other"))},
        {kept("tasks", titled(3), {7, 8, 9})},
        {rows_for("notes", titled(3))},
        {rows_for("tasks", titled(3)), rows_for("notes", titled(1))},
    };
    for (auto const& tables : others) {
        auto refused = import(tables, by("m1").for_write(" w1 "));
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.error().refusal());
        EXPECT_EQ(sentence(refused.error()), "The write id w1 was already used for other changes, so these "
                                             "changes were not written; send them with a new write id.");
    }
    // The ids 7, 8 and 9 and the rows for Notes would show up here or in the next line if a
    // refused import had written them.
    EXPECT_EQ(commits(), after);
    EXPECT_EQ(ids_of("tasks"), tasks);
    EXPECT_TRUE(import(first, by("m1").for_write("w1"))) << "the same rows are still answered as before";
}

}
