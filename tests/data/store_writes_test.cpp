/*
 * Checks what a call to write_edits leaves behind: one commit for the whole list of edits, a count
 * of rows and a notice to the watchers, or nothing when the list is refused or changes no row. The
 * store tests work on a fresh space and act as the member named in the stamp, whose role decides
 * what is allowed. The tests of write ids send two calls under one id and compare the second with
 * the first. The sentence test needs no store: it hands SQLite's messages to explained together
 * with a catalog.
 */
#include "store_space.h"

#include "data/store/sentences.h"

using namespace store_space;

namespace {

// Counts the rows m1 can read. The table is joined into the SQL as it stands, so pass a plain
// table name. The streamed error is evaluated only when the expectation fails, so it is not
// touched on a good read.
std::size_t rows_of(std::shared_ptr<SqliteStore> const& store, std::string const& table) {
    auto rows = store->read_once("notes", sql::Template{{"select id from " + table}}, {}, "m1");
    EXPECT_TRUE(rows) << rows.error().to_string();
    return rows ? rows->rows.size() : 0;
}

// The edit carries the fingerprint of the statement's parts, not its SQL, and the values travel
// beside it.
host::Statement exec(std::vector<std::string> const& parts, std::vector<json::Value> values = {}) {
    return host::Statement{fingerprint(parts), std::move(values)};
}

}

TEST(StoreWrites, EditsBecomeOneCommitAndTheWatchersHearItsTables) {
    auto store = make_space();
    std::vector<Changed> heard;
    auto watch = store->watch([&](Changed const& changed) { heard.push_back(changed); });
    auto written = store->write_edits(by("m1"), "notes", {note("a"), note("b")});
    ASSERT_TRUE(written) << written.error().to_string();
    EXPECT_EQ(written->rows, 2u);
    ASSERT_TRUE(written->commit);
    auto renamed = store->write_edits(by("m1"), "notes",
                                      {host::Update{"notes", 1, json::Object{}.add("title", "A")},
                                       exec(rename_all, {json::Value("all")}), host::Remove{"notes", 2}});
    ASSERT_TRUE(renamed) << renamed.error().to_string();
    // Rows are counted per edit, not per distinct row: the update changes one, rename_all both
    // notes and the removal one, so 1 + 2 + 1 = 4 in a table of two.
    EXPECT_EQ(renamed->rows, 4u);
    // Commit ids rise by one for the call, though it held three edits.
    EXPECT_EQ(*renamed->commit, *written->commit + 1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].change, renamed->commit);
    // The table is named once, however many of the edits touched it.
    EXPECT_EQ(heard[1].tables, std::vector<TableId>{TableId{1}});
    EXPECT_EQ(rows_of(store, "notes"), 1u);
}

TEST(StoreWrites, NothingToWriteMakesNoCommitAndTellsNoWatcher) {
    auto store = make_space();
    int told = 0;
    auto watch = store->watch([&](Changed const&) { ++told; });
    EXPECT_EQ(store->write_edits(by("m1"), "notes", {}).value(), Written{});
    // The member can't see m1's row when reading is their own: the update changes nothing.
    ASSERT_TRUE(store->write_edits(by("m1"), "notes", {note("a")}));
    // Writing the note told the watcher, so the count starts over to show the effect of the update
    // alone.
    told = 0;
    // There is no row 7 in this space. An update that finds no row is a success with an empty
    // Written, not a refusal.
    EXPECT_EQ(store->write_edits(by("m1"), "notes", {host::Update{"notes", 7, json::Object{}.add("title", "x")}}).value(),
              Written{});
    EXPECT_EQ(told, 0);
}

TEST(StoreWrites, RefusedWritesLeaveNothing) {
    auto store = make_space();
    ASSERT_TRUE(store->write_edits(by("m1"), "notes", {note("mine")}));
    struct Case {
        char const* what;
        std::string member;
        std::vector<host::Edit> edits;
        std::string sentence;
        bool checked;  // found by check_edits, without writing; else only the write finds it
    };
    // Every list opens with a note, so a write that kept the edits before the refused one would
    // show up as a second row in notes.
    std::vector<Case> const cases = {
        {"a statement edit naming a read plan", "m1", {note("x"), exec(titles_query)},
         "db.exec changes rows; read them with useQuery.", true},
        {"a member who doesn't use the app", "g1", {note("x")},
         "The member asking doesn't use the app notes: the space's owner or an admin chooses who uses it, from the "
         "app's menu.", true},
        {"a row the member sees and may not change", "m2",
         {note("x"), host::Update{"notes", 1, json::Object{}.add("title", "theirs")}},
         "You can see this row of Notes but may not change it, so nothing changed.", false},
        {"an insert outside the member's change rule", "m2",
         {note("x"), host::Insert{"tasks", json::Object{}.add("title", "t")}},
         "You aren't one of the members who may add or change this in Tasks, so nothing changed.", false},
        {"a refusal of the edit compiler", "m1",
         {note("x"), host::Insert{"notes", json::Object{}.add("body", "no title")}},
         "The new row of Notes leaves out title, which needs a value.", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const checked = store->check_edits(by(c.member), "notes", c.edits);
        // True when the check refuses, and compared both ways. The two cases that turn on a change
        // rule must pass the check and be refused only by the write.
        EXPECT_EQ(!checked, c.checked);
        if (!checked) {
            EXPECT_EQ(sentence(checked.error()), c.sentence);
        }
        auto const answer = store->write_edits(by(c.member), "notes", c.edits);
        // A write that went through, or an error that is no refusal, has no sentence to compare.
        // It is recorded and the loop moves on, where an ASSERT would end the test and skip the
        // remaining cases.
        if (answer || !answer.error().refusal()) {
            ADD_FAILURE() << (answer ? "written" : answer.error().diagnostic());
            continue;
        }
        EXPECT_EQ(sentence(answer.error()), c.sentence);
        // The one note is m1's from before the loop.
        EXPECT_EQ(rows_of(store, "notes"), 1u);
        EXPECT_EQ(rows_of(store, "tasks"), 0u);
    }
    // An editor may add tasks.
    ASSERT_TRUE(store->change_roles(zorv_data::roles::change::AppRole{"m2", "editor", true}));
    // The insert m2 was refused above, unchanged: only the role is new, so the role alone decided.
    EXPECT_EQ(store->write_edits(by("m2"), "notes", {host::Insert{"tasks", json::Object{}.add("title", "t")}})->rows, 1u);
}

TEST(StoreWrites, AResentWriteAnswersItsKeptCommitAndChangesNothingMore) {
    auto store = make_space();
    auto const stamp = by("m1").for_write("w1");
    auto first = store->write_edits(stamp, "notes", {note("a"), note("b")});
    ASSERT_TRUE(first) << first.error().to_string();
    auto again = store->write_edits(stamp, "notes", {note("a"), note("b")});
    ASSERT_TRUE(again) << again.error().to_string();
    // The whole answer is equal, commit id included, so a caller that sends again after losing the
    // first answer learns the same thing.
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(rows_of(store, "notes"), 2u);
}

// A write id is a promise that the edits are the same: reused with other edits, it is
// refused and nothing is written, where answering the kept commit would report a write
// that never happened.
TEST(StoreWrites, AWriteIdResentWithOtherEditsIsRefused) {
    auto store = make_space();
    ASSERT_TRUE(store->write_edits(by("m1").for_write("w1"), "notes", {note("a")}));
    // The stamp is built anew here, so the earlier write is found by its member and write id, not
    // by the stamp object.
    auto other = store->write_edits(by("m1").for_write("w1"), "notes", {note("b"), note("c")});
    ASSERT_FALSE(other);
    EXPECT_EQ(sentence(other.error()), "The write id w1 was already used for other changes, so these changes were "
                                       "not written; send them with a new write id.");
    EXPECT_EQ(rows_of(store, "notes"), 1u);
    // The same id from another member is that member's own.
    EXPECT_EQ(store->write_edits(by("m2").for_write("w1"), "notes", {note("b")})->rows, 1u);
}

TEST(StoreWrites, AnAppFunctionsWriteForAnOutsideCallerIsNotNarrowed) {
    auto store = make_space();
    auto outside = by("m2");
    // Without this flag m2 is refused the same insert into tasks, as the test of refused writes
    // shows; with it the insert goes through although m2 was given no role.
    outside.asked_from_outside = true;
    auto written = store->write_edits(outside, "notes", {host::Insert{"tasks", json::Object{}.add("title", "t")}});
    ASSERT_TRUE(written) << written.error().to_string();
    EXPECT_EQ(written->rows, 1u);
}

namespace {

struct ExplainCase {
    char const* message;
    char const* sentence;  // nullptr: the failure stays a failure
};

// Messages name tables and columns physically: t1.c1 is column 1 of table 1, in the catalog
// Notes.title. The column's kind picks the words for a failed CHECK, so the boolean t4.c1 gets
// "takes true or false" and the integer t4.c2 the general sentence. The last two speak of the disk
// and a lock, not of what was written, so they are not reworded.
ExplainCase const explain_cases[] = {
    {"NOT NULL constraint failed: t1.c1", "Notes.title needs a value"},
    {"NOT NULL constraint failed: t9.c1", "the table.c1 needs a value"},  // no table of that name
    {"CHECK constraint failed: t4.c1", "Flags.on takes true or false"},
    {"CHECK constraint failed: t4.c2", "a value does not fit Flags.count"},
    {"UNIQUE constraint failed: t1.id", "Notes already has a row with that id"},
    {"cannot store TEXT value in INTEGER column t4.c2", "a value does not fit Flags.count"},
    {"too many SQL variables", "a statement takes at most 100 values; write the rows in several statements"},
    {"string or blob too big", "a value is at most 8000000 bytes and a statement at most 100000"},
    {"no such column: t1.c2 in t1", "no such column: Notes.body in Notes"},
    {"disk I/O error", nullptr},
    {"database is locked", nullptr},
};

}

TEST(StoreSentences, SqliteFailuresBecomeSentencesInTheCatalogsNames) {
    auto catalog = space_catalog();
    // Table id 4 makes the physical name t4 that the cases use.
    catalog.tables.push_back(table(4, "Flags", {column(1, "on", kind(KindType::Boolean)),
                                                column(2, "count", kind(KindType::Integer))}, "notes"));
    for (auto const& c : explain_cases) {
        SCOPED_TRACE(c.message);
        auto const failure = DataError::failed(c.message);
        auto const explained = zorv_data::store::explained(failure, catalog.tables);
        if (!c.sentence) {
            // Nothing may change here, neither the text nor the kind of error.
            EXPECT_EQ(explained, failure);
            continue;
        }
        // Besides the words, the kind changes: a failure SQLite reported becomes a refusal.
        EXPECT_EQ(explained, DataError::refused(c.sentence));
    }
    // Only failures are reworded; a conflict passes through as it came.
    auto const conflict = DataError::conflict("moved");
    EXPECT_EQ(zorv_data::store::explained(conflict, catalog.tables), conflict);
    // The sentence words SQLite's message alone; the failure's context stays beside it.
    auto const in_write = DataError::failed("no such column: t1.c2 in t1").context("write edits");
    EXPECT_EQ(zorv_data::store::explained(in_write, catalog.tables),
              DataError::refused("no such column: Notes.body in Notes").context("write edits"));
}
