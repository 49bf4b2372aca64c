// What compaction keeps and which commits it plans to archive, over histories written
// straight into the system tables of a real SQLite file.
#include "data/history/compaction.h"

#include "data/history/system_tables.h"
#include "data/snapshot/layout.h"
#include "fixtures.h"
#include "fixtures/snapshot/builders.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace fixtures;
namespace history = zorv_data::history;
using history::ArchivePolicy;
using zorv_data::store::ChangeId;

namespace {

// One commit of a history: made at `id` seconds, by an app's turn when `app` is set (its
// sources are recorded), undoing `undoes` when set, with `bytes` of row images.
struct Commit {
    // Also sets the time: add() writes id * 1000 milliseconds, so commit 5 was made at 5,000. The
    // cases about age depend on this.
    int id = 0;
    std::string kind = "write";
    std::optional<int> undoes;
    // Empty means that no sources are recorded, and the commit then counts as no app's turn,
    // whatever its kind.
    std::string app;
    std::int64_t bytes = 0;
};

// These three helpers differ in what protects a commit from being archived: a plain write has no
// protection of its own, a turn belongs to an app's undo history, and an undo also ties itself to
// the commit it undid.
Commit write(int id, std::int64_t bytes = 0) { return {id, "write", std::nullopt, "", bytes}; }
Commit turn(int id, std::string app) { return {id, "apply", std::nullopt, std::move(app), 0}; }
Commit undo_of(int id, int undone, std::string app = "") { return {id, "undo", undone, std::move(app), 0}; }

// Both ends are included, so writes(1, 3) gives three commits.
std::vector<Commit> writes(int from, int to) {
    std::vector<Commit> all;
    for (int id = from; id <= to; ++id)
        all.push_back(write(id));
    return all;
}

// Takes the left side by value and appends to that copy. A braced list can't be an operand, which
// is why the cases spell out std::vector{...} on the side they list by hand.
std::vector<Commit> operator+(std::vector<Commit> a, std::vector<Commit> const& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Texts go into the SQL as they are, so an app or kind must not contain a single quote. For the
// row images, hex() gives two characters for each zero byte, hence the halving: 8,000,000 bytes
// become one row from zeroblob(3000000) and one from zeroblob(1000000). An odd size comes out one
// byte shorter.
void add(SqliteFile& db, Commit const& c) {
    auto const id = std::to_string(c.id);
    run(db, "INSERT INTO _zorv_commits (id, parent, at, author, intent, kind, undoes) VALUES (" + id + ", NULL, " +
                std::to_string(c.id * 1000) + ", 'person:m1', 'Change', '" + c.kind + "', " +
                (c.undoes ? std::to_string(*c.undoes) : "NULL") + ")");
    // Both the turn and one file of it are recorded, as for a real change of an app's sources.
    if (!c.app.empty()) {
        run(db, "INSERT INTO _zorv_sources (app, commit_id) VALUES ('" + c.app + "', " + id + ")");
        run(db, "INSERT INTO _zorv_source_files (app, commit_id, path, content) VALUES ('" + c.app + "', " + id +
                    ", 'app.tsx', x'00')");
    }
    // Row images of the size asked, in texts of at most 6,000,000 bytes (SQLite keeps 8,000,000).
    for (auto left = c.bytes; left > 0; left -= 6'000'000)
        run(db, "INSERT INTO _zorv_row_changes (commit_id, tbl, row, op, after) VALUES (" + id +
                    ", '1', 1, 'insert', replace(hex(zeroblob(" + std::to_string(std::min<std::int64_t>(left, 6'000'000) / 2) +
                    ")), '0', 'a'))");
}

SqliteFile history_of(std::vector<Commit> const& commits) {
    auto db = database();
    // Has to run before the first insert, because it creates the system tables that add() writes
    // to.
    auto prepared = zorv_data::history::prepare(db);
    EXPECT_TRUE(prepared) << prepared.error().to_string();
    for (auto const& c : commits)
        add(db, c);
    return db;
}

// What a case expects of both calls. Commits from bound upward stay, and kept names those below it
// that stay as well. The plan covers first to last, but commits counts just the ones really
// archived, and kept_json lists the kept ones inside that range. In the case "undo depth and first
// commit", 2 to 6 without 5 makes 4 commits and "[5]"; commit 1 is kept too but lies outside the
// range.
struct Expected {
    ChangeId bound = 0;
    std::set<ChangeId> kept;
    ChangeId first = 0;
    ChangeId last = 0;
    std::uint64_t commits = 0;
    std::string kept_json;
};

struct KeepingCase {
    char const* what;
    std::vector<Commit> history;
    // In order: how many of the newest commits stay, for how many milliseconds commits stay, and
    // how many steps of undo each app keeps.
    ArchivePolicy policy;
    std::int64_t now = 1'000'000;
    std::optional<Expected> expected;  // none: nothing can be archived
};

// The bound is the lower of what count and age ask for. With {1, 2'500, 0} at 5,000, the count
// alone would allow a bound of 5, but commit 3 was made at 3,000, after the cut at 2,500, so the
// bound is 3. A count of 0 acts like 1, as the newest commit stays in any case.
std::vector<KeepingCase> keeping_cases() {
    // Protection doesn't stop at the bound or at apps. In "a commit undone from above the bound",
    // commit 4 stays and undoes 2, so 2 has to stay as well, though neither belongs to an app.
    // Commits 1 and 3 around it are still archived, which leaves a hole in the range.
    return {
        {"fewer commits than keep_newest", writes(1, 3), {5, 0, 0}, 1'000'000, std::nullopt},
        {"keep_newest 0 keeps the newest", writes(1, 3), {0, 0, 0}, 1'000'000, Expected{3, {}, 1, 2, 2, "[]"}},
        {"the newest five stay", writes(1, 8), {5, 0, 0}, 1'000'000, Expected{4, {}, 1, 3, 3, "[]"}},
        // Commit 1 was made at 1,000 ms: younger than 10,000 ms before 10,000.
        {"keep_for_ms past the oldest commit", writes(1, 8), {1, 10'000, 0}, 10'000, std::nullopt},
        {"commits of the last 2.5 seconds stay", writes(1, 5), {1, 2'500, 0}, 5'000, Expected{3, {}, 1, 2, 2, "[]"}},
        // A far-future policy saturates instead of wrapping around.
        {"keep_for_ms beyond the clock's range", writes(1, 3), {1, ~std::uint64_t{0}, 0}, 5'000, std::nullopt},
        // Undo of a reaches 5; the app's first commit 1 stays; 5 stays inside the range.
        {"undo depth and first commit",
         {turn(1, "a"), write(2), turn(3, "a"), write(4), turn(5, "a"), write(6), write(7)},
         {1, 0, 1},
         1'000'000,
         Expected{7, {1, 5}, 2, 6, 4, "[5]"}},
        // 3 undoes 2: undo reaches 1, redo reaches 3, and 3's chain holds 2.
        {"redo and its chain",
         {turn(1, "a"), turn(2, "a"), undo_of(3, 2, "a"), write(4), write(5)},
         {1, 0, 1},
         1'000'000,
         Expected{5, {1, 2, 3}, 4, 4, 1, "[]"}},
        // 3 redoes 1: undo reaches 3, whose chain goes through 2 to 1.
        {"a redo's whole chain",
         std::vector{turn(1, "a"), undo_of(2, 1, "a"), undo_of(3, 2, "a")} + writes(4, 6),
         {1, 0, 1},
         1'000'000,
         Expected{6, {1, 2, 3}, 4, 5, 2, "[]"}},
        {"undo depth 0 keeps first commits only",
         std::vector{turn(1, "a"), turn(2, "b"), turn(3, "a"), turn(4, "b")} + writes(5, 6),
         {1, 0, 0},
         1'000'000,
         Expected{6, {1, 2}, 3, 5, 3, "[]"}},
        {"a commit undone from above the bound", writes(1, 3) + std::vector{undo_of(4, 2)}, {1, 0, 0}, 1'000'000,
         Expected{4, {2}, 1, 3, 2, "[2]"}},
        {"only kept commits below the bound", {turn(1, "a"), write(2)}, {1, 0, 0}, 1'000'000, std::nullopt},
    };
}

}

TEST(Compaction, KeepsWhatMustStayAndPlansTheRest) {
    for (auto const& c : keeping_cases()) {
        SCOPED_TRACE(c.what);
        auto db = history_of(c.history);
        auto keeping = history::keeping(db, {}, c.policy, c.now);
        ASSERT_TRUE(keeping) << keeping.error().to_string();
        // Gets the same database, policy and time as keeping(), so the two answers can be checked
        // against one expectation.
        auto plan = history::plan(db, {}, c.policy, c.now);
        ASSERT_TRUE(plan) << plan.error().to_string();
        // Here only the plan has to be empty. In "only kept commits below the bound", commit 1
        // does lie below the bound but has to stay, so there is nothing left to archive.
        if (!c.expected) {
            EXPECT_FALSE(*plan);
            continue;
        }
        // The result was checked above; this checks the optional inside it, and both have to hold
        // before the fields are read.
        ASSERT_TRUE(*keeping);
        EXPECT_EQ((*keeping)->bound, c.expected->bound);
        EXPECT_EQ((*keeping)->kept, c.expected->kept);
        ASSERT_TRUE(*plan);
        EXPECT_EQ((*plan)->first, c.expected->first);
        EXPECT_EQ((*plan)->last, c.expected->last);
        EXPECT_EQ((*plan)->commits, c.expected->commits);
        EXPECT_EQ((*plan)->kept_json, c.expected->kept_json);
        EXPECT_EQ((*plan)->name, std::to_string(c.expected->first) + "-" + std::to_string(c.expected->last));
        // The time of the first commit in the segment, which follows from its id by the rule in
        // add().
        EXPECT_EQ((*plan)->from_ms, static_cast<std::int64_t>(c.expected->first) * 1000);
        // The time is the one passed in and not the clock's, so the plan is the same on each run.
        EXPECT_EQ((*plan)->archived_at, c.now);
    }
}

// No commit below the bound gives no keeping at all; fewer than keep_newest neither.
TEST(Compaction, GivesNoKeepingWhenNothingLiesBelowTheBound) {
    auto db = history_of(writes(1, 3));
    // With three commits and three to keep, the bound is commit 1 and nothing is below it. Keeping
    // two moves the bound to 2, and commit 1 falls below.
    EXPECT_EQ(history::keeping(db, {}, {3, 0, 0}, 1'000'000).value(), std::nullopt);
    EXPECT_EQ(history::keeping(db, {}, {4, 0, 0}, 1'000'000).value(), std::nullopt);
    EXPECT_TRUE(history::keeping(db, {}, {2, 0, 0}, 1'000'000).value());
}

struct SizeCase {
    char const* what;
    std::vector<Commit> history;
    ChangeId first;
    ChangeId last;
};

// Segments stop before the commit that would pass 16 MiB, unless it is the first.
TEST(Compaction, BoundsASegmentBySize) {
    // 16 MiB is 16,777,216 bytes. Two commits of 8,000,000 make 16,000,000 and fit, while
    // 10,000,000 twice doesn't. A first commit of 18,000,000 is taken regardless, since it could
    // otherwise never be archived and would block the ones after it. The third commit is there to
    // be the newest, which stays, so that the first two are both candidates.
    SizeCase const cases[] = {
        {"a commit larger than 16 MiB alone", {write(1, 18'000'000), write(2, 10), write(3)}, 1, 1},
        {"the large commit waits for its own segment", {write(1, 10), write(2, 18'000'000), write(3)}, 1, 1},
        {"two of 10 MB don't fit together", {write(1, 10'000'000), write(2, 10'000'000), write(3)}, 1, 1},
        {"8 MB and 8 MB fit", {write(1, 8'000'000), write(2, 8'000'000), write(3)}, 1, 2},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = history_of(c.history);
        auto plan = history::plan(db, {}, {1, 0, 0}, 1'000'000).value();
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->first, c.first);
        EXPECT_EQ(plan->last, c.last);
    }
}

// Candidates are read 512 at a time; the plan goes on past the first page.
TEST(Compaction, PlansAcrossPagesOfCandidates) {
    // Commit 1 is the app's first and stays, so the plan has to begin at 2.
    auto db = history_of({turn(1, "a")});
    // One recursive statement adds commits 2 to 1200 without a call for each.
    run(db, "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) INSERT INTO "
            "_zorv_commits (id, at, author, intent, kind) SELECT i, i * 1000, 'person:m1', 'Change', 'write' FROM n");
    // Commit 1200 stays as the newest, which leaves 2 to 1199, or 1,198 commits. That is more than
    // two pages of 512, so the step from page to page is taken more than once.
    auto plan = history::plan(db, {}, {1, 0, 0}, 10'000'000).value();
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->first, 2u);
    EXPECT_EQ(plan->last, 1199u);
    EXPECT_EQ(plan->commits, 1198u);
}

TEST(Compaction, ListsRecordedSegmentsByFirstCommit) {
    auto db = history_of({});
    // Inserted out of order on purpose: the list has to come back sorted by first commit.
    run(db, "INSERT INTO _zorv_archived VALUES ('x', 20, 30, 9, 5, 6)");
    run(db, "INSERT INTO _zorv_archived VALUES ('y', -3, 10, 2, 1, 2)");  // a negative id counts as 0
    run(db, "INSERT INTO _zorv_archived VALUES ('z', 40, 41, -1, 1, 2)");  // skipped: a negative count
    auto listed = history::segments(db).value();
    // The names are built from the first and last commit and not read from the record, where they
    // are 'x' and 'y'. For the second row the name uses the corrected first id, so -3 to 10
    // becomes "0-10".
    std::vector<history::Segment> const expected = {{"0-10", 0, 10, 2, 1, 2}, {"20-30", 20, 30, 9, 5, 6}};
    EXPECT_EQ(listed, expected);
}

namespace {

namespace sf = snapshot_fixtures;
using sf::Record;

// The values stand in the column order of _zorv_commits and have to change along with it. The time
// follows the same rule as in add().
Record commit_row(std::int64_t id) {
    return sf::row({id, nullptr, id * 1000, std::string("person:m1"), std::string("Change"), nullptr, nullptr,
                    std::string("write"), nullptr, nullptr});
}

// Each row carries the sequence number 1, even when two go into one file. Taking back has to
// number them anew, which the last test checks.
Record row_change(std::int64_t commit, std::string after) {
    return sf::row({std::int64_t{1}, commit, std::string("1"), std::int64_t{1}, std::string("insert"), nullptr,
                    std::move(after)});
}

// The table parts of the eight archived tables, the rows given for each after its part.
std::vector<Record> archived_parts(std::map<std::string, std::vector<Record>> rows) {
    std::vector<Record> parts;
    // The order of history_tables() is the order the file needs, and the reader refuses another
    // one.
    for (auto const& table : history::history_tables()) {
        auto const* kept = zorv_data::snapshot::kept_table(table.name);
        parts.push_back(sf::table(std::string(kept->name), kept->column_names()));
        // A table that the map doesn't name gets an empty list here, so its heading is still
        // written without rows. A misspelled name in the map would go unnoticed.
        for (auto& row : rows[std::string(table.name)])
            parts.push_back(row);
    }
    return parts;
}

// The header goes in front of the parts and names a commit, which in a good file is the last one
// of the segment. The kind History sets the file apart from a snapshot.
std::string segment_file(SqlValue commit, std::vector<Record> parts) {
    parts.insert(parts.begin(), sf::header(std::move(commit)));
    return sf::file_of({sf::sealed(parts)}, sf::FileKind::History);
}

// The good segment. The refusal cases below are mostly small changes to it, so that each has one
// fault.
std::vector<Record> commits_5_and_6() {
    return archived_parts({{"_zorv_commits", {commit_row(5), commit_row(6)}},
                           {"_zorv_row_changes", {row_change(5, "{\"c1\":\"five\"}"), row_change(6, "{\"c1\":\"six\"}")}}});
}

struct TakeBackCase {
    char const* what;
    std::string file;
    std::string refusal;
};

std::vector<TakeBackCase> take_back_cases() {
    auto ninth = commits_5_and_6();
    ninth.push_back(sf::table("_zorv_members", {"id"}));
    auto out_of_order = commits_5_and_6();
    // The parts begin with the heading of _zorv_commits, its two rows, and then the heading of
    // _zorv_commit_tables at index 3. Swapping the headings puts the second table first.
    std::swap(out_of_order[0], out_of_order[3]);
    auto one_table = std::vector<Record>{sf::table("_zorv_commits", zorv_data::snapshot::kept_table(
                                                                         "_zorv_commits")->column_names()),
                                         commit_row(5), commit_row(6)};
    // The last checks compare the file with the space's own record of 5 to 6 with 2 commits. A
    // file with commit 6 alone is sound but matches no record, so its message doesn't speak of
    // damage. A file with 5, 5 and 6 has the right range but three commits, which does count as
    // damage.
    return {
        {"a ninth table", segment_file(std::int64_t{6}, ninth), sf::damaged("_zorv_members is a table tallowin doesn't archive")},
        {"tables out of order", segment_file(std::int64_t{6}, out_of_order),
         sf::damaged("_zorv_commit_tables comes where _zorv_commits belongs")},
        {"no commits", segment_file(std::int64_t{6}, archived_parts({})), sf::damaged("it holds no commits")},
        {"one table", segment_file(std::int64_t{6}, one_table), sf::damaged("the rows of some of its tables are missing")},
        {"a header naming another commit", segment_file(std::int64_t{7}, commits_5_and_6()),
         sf::damaged("the rows of some of its tables are missing")},
        {"a segment this space never archived", segment_file(std::int64_t{6}, archived_parts({{"_zorv_commits", {commit_row(6)}}})),
         "This space doesn't miss the history in this archive"},
        {"a count other than the record's", segment_file(std::int64_t{6}, archived_parts({{"_zorv_commits", {commit_row(5), commit_row(5), commit_row(6)}}})),
         sf::damaged("it holds other commits than the space archived")},
        {"a snapshot", sf::file_of({sf::sealed({sf::header(std::int64_t{6})})}), sf::damaged("it doesn't begin as a space's archived history does")},
    };
}

// Turns each outcome into one text to compare. The parentheses keep success apart from a refusal's
// sentence, and an error that is no refusal shows its own text, so a mismatch says what went
// wrong.
std::string taken_back(SqliteFile& db, std::string const& file) {
    auto done = db.transaction([&](zorv_data::driver::Sql& sql) { return history::take_back(sql, file); });
    if (done)
        return "(taken back)";
    auto const* refused = done.error().refusal();
    return refused ? refused->sentence : done.error().to_string();
}

}

// Commits 5 and 6 were archived; commit 4 and one change of it stay.
TEST(Compaction, TakesBackASegmentTheSpaceMisses) {
    // Commits 4 and 7 lie on both sides of the gap that the segment has to fill.
    auto db = history_of({write(4), write(7)});
    // The sequence number 40 is set by hand so that the numbers given later are known.
    run(db, "INSERT INTO _zorv_row_changes (seq, commit_id, tbl, row, op, after) VALUES (40, 4, '1', 1, 'insert', '{}')");
    run(db, "INSERT INTO _zorv_archived VALUES ('5-6', 5, 6, 2, 5000, 9000)");
    for (auto const& c : take_back_cases()) {
        SCOPED_TRACE(c.what);
        // The cases share one database, and the counts after each must not move. A refusal that
        // left rows behind would show here and not in a later case.
        EXPECT_EQ(taken_back(db, c.file), c.refusal);
        EXPECT_EQ(rows(db, "SELECT count(*) FROM _zorv_commits"), (Rows{{std::int64_t{2}}}));
        EXPECT_EQ(rows(db, "SELECT count(*) FROM _zorv_row_changes"), (Rows{{std::int64_t{1}}}));
    }
    // The good file comes last, which also shows that the refusals before it left the record of
    // the segment in place.
    EXPECT_EQ(taken_back(db, segment_file(std::int64_t{6}, commits_5_and_6())), "(taken back)");
    EXPECT_EQ(rows(db, "SELECT id FROM _zorv_commits ORDER BY id"),
              (Rows{{std::int64_t{4}}, {std::int64_t{5}}, {std::int64_t{6}}, {std::int64_t{7}}}));
    // Their changes follow the one present, in the segment's order.
    EXPECT_EQ(rows(db, "SELECT seq, commit_id FROM _zorv_row_changes ORDER BY seq"),
              (Rows{{std::int64_t{40}, std::int64_t{4}}, {std::int64_t{41}, std::int64_t{5}}, {std::int64_t{42}, std::int64_t{6}}}));
    // The record goes once its commits are back. If it stayed, the space would list a segment that
    // it no longer misses.
    EXPECT_EQ(rows(db, "SELECT count(*) FROM _zorv_archived"), (Rows{{std::int64_t{0}}}));
    EXPECT_EQ(integrity(db), "ok");
}
