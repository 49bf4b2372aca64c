/*
 * Checks the life of a commit: history::begin opens it, statements change rows while triggers log
 * them, and history::finish either keeps the commit or drops it as empty. Most tests go through
 * commit_with, which runs one statement between the two calls, and then read the system tables
 * directly. The order matters, since a logged row can't be written while no commit is open.
 */
#include "data/history/commits.h"

#include "history_test_fixtures.h"

using namespace history_fixtures;
using zorv_data::history::Made;
using zorv_data::store::CommitKind;
using zorv_data::store::Stamp;
namespace history = zorv_data::history;

namespace {

// An empty result has two causes: finish failed, which the expectation has then already reported,
// or the commit left nothing to keep. An empty statement opens and finishes a commit without
// touching a row.
std::optional<std::set<TableId>> commit_with(SqliteFile& db, Stamp const& stamp, std::string const& statement,
                                             Made made = {}) {
    auto id = history::begin(db, stamp);
    EXPECT_TRUE(id);
    if (!statement.empty())
        run(db, statement);
    auto catalog = notes_catalog();
    auto touched = history::finish(db, *id, stamp, CommitKind::Write, std::nullopt, made, catalog.tables);
    EXPECT_TRUE(touched) << touched.error().to_string();
    return touched ? *touched : std::nullopt;
}

}

TEST(HistoryTables, PrepareIsHarmlessTwiceAndKeepsTheSingletons) {
    auto db = prepared();
    // A value set by hand shows whether the second prepare leaves the existing row alone; one that
    // wrote the row afresh would lose the 7.
    run(db, "UPDATE _zorv_index_written SET through = 7");
    ASSERT_TRUE(history::prepare(db));
    EXPECT_EQ(rows(db, "SELECT through FROM _zorv_index_written"), (Rows{{std::int64_t{7}}}));
    EXPECT_EQ(rows(db, "SELECT commit_id, member FROM _zorv_writing"), (Rows{{nullptr, nullptr}}));
    EXPECT_TRUE(rows(db, "SELECT * FROM _zorv_restoring").empty());
    // A pinned count: adding or removing a system table statement means changing this number too.
    EXPECT_EQ(history::system_table_statements.size(), 36u);
}

TEST(HistoryTables, RefuseWhatTheyDoNotHold) {
    auto db = prepared();
    // SQLite triggers fire per row, so the refused UPDATE and DELETE below need an entry to act
    // on. On an empty table both would succeed.
    run(db, "INSERT INTO _zorv_audit (at, member, name, device, what, hash) VALUES (1, 'm', 'M', 'd', '{}', 'h')");
    struct Case { char const* statement; char const* message; };
    // Each statement breaks one rule that the schema itself keeps: the fixed key of a singleton,
    // column types, an activity log that only grows, and a commit for each logged row. The
    // messages are matched as parts of the error text.
    Case const cases[] = {
        {"INSERT INTO _zorv_writing (one) VALUES (2)", "CHECK constraint failed"},
        {"INSERT INTO _zorv_commits (id, at, author, intent, kind) VALUES (1, 'now', 'a', 'i', 'write')",
         "cannot store TEXT value in INTEGER column"},
        {"UPDATE _zorv_audit SET at = at", "an entry of the activity log is never changed"},
        {"DELETE FROM _zorv_audit", "an entry of the activity log is never removed"},
        // no commit is open, so the change log can't name one
        {"INSERT INTO t1 (c1) VALUES ('x')", "NOT NULL constraint failed: _zorv_row_changes.commit_id"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.statement);
        auto done = db.execute(c.statement, {});
        ASSERT_FALSE(done);
        EXPECT_NE(done.error().to_string().find(c.message), std::string::npos) << done.error().to_string();
    }
}

TEST(HistoryCommits, AnEmptyCommitLeavesNoTraceAndFreesItsId) {
    auto db = prepared();
    auto const stamp = Stamp::make("person:m1", "Rename");
    // No row has id 99, so nothing is logged and finish returns no set of tables. The next commit
    // then takes id 1, as the listing below shows: ids 1 and 2, with 1 as the parent of 2.
    EXPECT_FALSE(commit_with(db, stamp, "UPDATE t1 SET c1 = 'x' WHERE id = 99"));
    EXPECT_EQ(history::commits(db).value(), 0u);
    // The record of who is writing is cleared for a dropped commit too, so later writes can't be
    // booked to it.
    EXPECT_EQ(rows(db, "SELECT commit_id, member FROM _zorv_writing"), (Rows{{nullptr, nullptr}}));
    EXPECT_TRUE(commit_with(db, stamp, "INSERT INTO t1 (c1) VALUES ('a')"));
    EXPECT_TRUE(commit_with(db, stamp, "INSERT INTO t1 (c1) VALUES ('b')"));
    EXPECT_EQ(rows(db, "SELECT id, parent, kind FROM _zorv_commits ORDER BY id"),
              (Rows{{std::int64_t{1}, nullptr, std::string("write")}, {std::int64_t{2}, std::int64_t{1}, std::string("write")}}));
    EXPECT_EQ(history::last_commit(db).value(), std::optional<std::uint64_t>(2));
}

TEST(HistoryCommits, RecordTheMemberAndTheAdder) {
    auto db = prepared();
    // With an asking member, both the commit's member and the row's addedBy are m7. The second
    // commit has none, so its member is null and addedBy falls back to the author.
    commit_with(db, Stamp::make("app:notes", "Add").asked_by_member("m7"), "INSERT INTO t1 (c1) VALUES ('a')");
    commit_with(db, Stamp::make("agent:claude-code", "Add"), "INSERT INTO t1 (c1) VALUES ('b')");
    EXPECT_EQ(rows(db, "SELECT member FROM _zorv_commits ORDER BY id"), (Rows{{std::string("m7")}, {nullptr}}));
    EXPECT_EQ(rows(db, "SELECT addedBy FROM t1 ORDER BY id"),
              (Rows{{std::string("m7")}, {std::string("agent:claude-code")}}));
}

TEST(HistoryCommits, KeepCommitsThatChangeNoRowOnlyWhenTheyRecordSomething) {
    auto db = prepared();
    auto const stamp = Stamp::make("person:m1", "Send the space to support");
    Made words;
    // This flag alone keeps a commit without rows. Its result is then an empty set, which differs
    // from the missing set of a dropped commit.
    words.words_alone = true;
    auto touched = commit_with(db, stamp, "", words);
    ASSERT_TRUE(touched);
    EXPECT_TRUE(touched->empty());
    Made shaped;
    // Table ids are stored as base 36 text, so 1 becomes "1" and 36 becomes "10". The rows carry
    // commit 2 because the commit of words before took id 1.
    shaped.tables = {TableId{1}, TableId{36}};  // 36 is in no catalog: touched, but no file refs
    touched = commit_with(db, stamp, "", shaped);
    ASSERT_TRUE(touched);
    EXPECT_EQ(rows(db, "SELECT commit_id, tbl FROM _zorv_commit_tables ORDER BY tbl"),
              (Rows{{std::int64_t{2}, std::string("1")}, {std::int64_t{2}, std::string("10")}}));
}

TEST(HistoryCommits, RecordEveryFileANewRowRefersTo) {
    auto db = prepared();
    std::string const a(64, 'a'), b(64, 'b'), c(64, 'c'), d(64, 'd');
    // One file value can hold three hashes: its own, that of its display and that of its
    // thumbnail. All three must be recorded, and the second insert adds d from a value with a
    // single hash.
    auto const file = "{\"hash\":\"" + a + "\",\"display\":{\"hash\":\"" + b + "\"},\"thumbnail\":{\"hash\":\"" + c + "\"}}";
    auto id = history::begin(db, Stamp::make("person:m1", "Attach")).value();
    run(db, "INSERT INTO t1 (c1, c2) VALUES ('a', '" + file + "')");
    run(db, "UPDATE t1 SET c1 = 'b'");                                  // same file again: nothing new
    run(db, "INSERT INTO t1 (c1, c2) VALUES ('c', '{\"hash\":\"" + d + "\"}')");
    auto catalog = notes_catalog();
    // The 4 is the commit being undone. It is stored in undoes as given, although this database
    // holds no commit 4.
    ASSERT_TRUE(history::finish(db, id, Stamp::make("person:m1", "Attach"), CommitKind::Apply, 4, {}, catalog.tables));
    EXPECT_EQ(rows(db, "SELECT hash FROM _zorv_file_refs ORDER BY hash"),
              (Rows{{a}, {b}, {c}, {d}}));
    EXPECT_EQ(rows(db, "SELECT kind, undoes FROM _zorv_commits"), (Rows{{std::string("apply"), std::int64_t{4}}}));
}

TEST(HistoryCommits, TellTheTime) {
    auto db = prepared();
    auto now = history::now_ms(db);
    ASSERT_TRUE(now);
    // The bound lies in November 2023 when counted in milliseconds. A clock that answered in
    // seconds would give about 1.7 billion and fail.
    EXPECT_GT(*now, 1'700'000'000'000);
}
