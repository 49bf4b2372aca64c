// History compaction through the store: a rich space's older commits archived into a
// segment, the segment read back, and taken back in, compared table by table with what
// plain SQL read from the same file before.
#include "data/history/archive.h"
#include "data/history/commits.h"
#include "data/history/undo.h"
#include "data/history/undo_history.h"
#include "data/store/history_reads.h"
#include "data/store/snapshot.h"
#include "fixtures/snapshot/builders.h"
#include "snapshot_space.h"

#include "core/overloaded.h"

#include <algorithm>
#include <map>
#include <set>

using namespace snapshot_space;
using zorv_data::DataError;
using zorv_data::driver::Sql;
namespace history = zorv_data::history;
namespace sf = snapshot_fixtures;

namespace {

template<class T>
using Result = zorv_core::Result<T, DataError>;

// Every history table with an order that doesn't depend on rowids, which take_back renews;
// the change log without its sequence numbers, in their order.
std::map<std::string, std::string> const dumps = {
    {"_zorv_commits", "SELECT * FROM _zorv_commits ORDER BY id"},
    {"_zorv_commit_tables", "SELECT * FROM _zorv_commit_tables ORDER BY commit_id, tbl"},
    {"_zorv_row_changes", "SELECT commit_id, tbl, row, op, before, after FROM _zorv_row_changes ORDER BY commit_id, seq"},
    {"_zorv_catalogs", "SELECT * FROM _zorv_catalogs ORDER BY commit_id"},
    {"_zorv_sources", "SELECT * FROM _zorv_sources ORDER BY app, commit_id"},
    {"_zorv_source_files", "SELECT * FROM _zorv_source_files ORDER BY app, commit_id, path"},
    {"_zorv_templates", "SELECT * FROM _zorv_templates ORDER BY app, commit_id, fingerprint"},
    {"_zorv_spaces", "SELECT * FROM _zorv_spaces ORDER BY commit_id"},
    {"_zorv_file_refs", "SELECT * FROM _zorv_file_refs ORDER BY hash, commit_id"},
};

std::string cell(SqlValue const& value) {
    return std::visit(zorv_core::Overloaded{[](std::nullptr_t) { return std::string("null"); },
                                            [](std::int64_t n) { return std::to_string(n); },
                                            [](double d) { return std::to_string(d); },
                                            [](std::string const& s) { return "'" + s + "'"; },
                                            [](zorv_data::driver::Blob const& b) { return "x" + std::to_string(b.bytes.size()); }},
                      value);
}

std::string line(std::span<SqlValue const> row) {
    std::string out;
    for (auto const& value : row)
        out += (out.empty() ? "" : " | ") + cell(value);
    return out;
}

using Table = std::vector<std::string>;  // one line per row
using Tables = std::map<std::string, Table>;

Table lines(SqliteStore& store, std::string const& statement) {
    Table out;
    auto done = store.read_sql([&](Sql& sql) -> Result<void> {
        for (auto const& row : ZORV_TRY(sql.query(statement, {})).rows)
            out.push_back(line(row));
        return {};
    });
    EXPECT_TRUE(done) << statement << ": " << done.error().to_string();
    return out;
}

Tables history_of(SqliteStore& store) {
    Tables tables;
    for (auto const& [name, statement] : dumps)
        tables[name] = lines(store, statement);
    return tables;
}

std::int64_t number(SqliteStore& store, std::string const& statement) {
    auto const found = lines(store, statement);
    return found.empty() ? -1 : std::stoll(found.front());
}

// The rows of `before` that `after` lacks, in order.
Table gone(Table const& before, Table const& after) {
    std::multiset<std::string> left(after.begin(), after.end());
    Table out;
    for (auto const& row : before) {
        if (auto found = left.find(row); found != left.end())
            left.erase(found);
        else
            out.push_back(row);
    }
    return out;
}

// The segment's rows by table, in file order; the change log's without its sequence number.
Tables segment_rows(std::string const& bytes, std::vector<std::string>& order) {
    auto const read = sf::read_all(bytes, SIZE_MAX, sf::FileKind::History);
    EXPECT_TRUE(read.header) << read.header.error().to_string();
    Tables tables;
    std::string current;
    for (auto const& part : read.parts) {
        if (auto const* table = std::get_if<sf::SnapshotPart::Table>(&part.part)) {
            current = table->name;
            order.push_back(current);
            tables[current];
        } else if (auto const* row = std::get_if<sf::SnapshotPart::Row>(&part.part)) {
            std::span<SqlValue const> values(row->values);
            tables[current].push_back(line(current == "_zorv_row_changes" ? values.subspan(1) : values));
        }
    }
    return tables;
}

Result<std::string> whole(history::Archive& archive) {
    std::string bytes;
    while (auto chunk = ZORV_TRY(archive.next()))
        bytes += *chunk;
    return bytes;
}

Stamp turn(std::string intent) { return Stamp::make("agent:claude", std::move(intent)).in_turn("t"); }

ChangeId applied(SqliteStore& store, Apply const& change, Stamp const& stamp) {
    auto made = store.apply(stamp, change);
    EXPECT_TRUE(made && *made) << (made ? "no commit" : made.error().to_string());
    return made && *made ? **made : 0;
}

void add_writes(SqliteStore& store, int from, int n) {
    for (int k = from; k < from + n; ++k) {
        Apply change;
        change.rows = {note(100 + k, "later " + std::to_string(k))};
        applied(store, change, stamp());
    }
}

// The rich space, then a turn of notes and its undo, writes, another turn, more writes.
struct Space {
    std::shared_ptr<SqliteStore> store;
    ChangeId remove_tasks = 0;
    ChangeId count_in_numbers = 0;
    ChangeId tag_notes = 0;
    ChangeId first_turn = 0;
    ChangeId its_undo = 0;
    ChangeId last_turn = 0;
    ChangeId newest = 0;
};

ChangeId commit_of(SqliteStore& store, std::string const& intent) {
    return static_cast<ChangeId>(number(store, "SELECT id FROM _zorv_commits WHERE intent = '" + intent + "'"));
}

Space space_at(std::string const& path) {
    Space s;
    s.store = rich_space(path, 10);
    auto& store = *s.store;
    raw(store, "DELETE FROM _zorv_archived");  // the rich space records a segment it never archived
    s.remove_tasks = commit_of(store, "Remove tasks");
    s.count_in_numbers = commit_of(store, "Count in numbers");
    s.tag_notes = commit_of(store, "Tag notes");
    Apply first;
    first.sources = {sources(store, "notes", "v4")};
    first.rows = {note(90, "turned")};
    s.first_turn = applied(store, first, turn("Turn one"));
    s.its_undo = history::undo(store, turn("Undo"), s.first_turn).value().value();
    add_writes(store, 0, 5);
    Apply last;
    last.sources = {sources(store, "notes", "v5")};
    s.last_turn = applied(store, last, turn("Turn two"));
    add_writes(store, 5, 3);
    s.newest = static_cast<ChangeId>(number(store, "SELECT max(id) FROM _zorv_commits"));
    return s;
}

std::int64_t now_of(SqliteStore& store) { return number(store, "SELECT max(at) + 1 FROM _zorv_commits"); }

history::ArchivePolicy const policy{3, 0, 1};

std::vector<ChangeId> ids_of(std::vector<Change> const& changes) {
    std::vector<ChangeId> ids;
    for (auto const& c : changes)
        ids.push_back(c.id);
    return ids;
}

// What the store answers about its past, which must read the same after archiving.
std::vector<std::string> as_of_answers(SqliteStore& store, ChangeId before_bound, ChangeId newest) {
    std::vector<std::string> out;
    for (auto const at : {before_bound, newest}) {
        out.push_back(json::compact(zorv_data::catalog::catalog_json(store.catalog_at(at).value())));
        for (std::string const app : {"notes", "tasks"}) {
            auto const files = store.sources_at(app, at).value();
            for (auto const& [path, content] : files)
                out.push_back(app + "/" + path + ": " + content);
            auto const templates = store.templates_at(app, at).value();
            for (auto const& parts : templates)
                out.push_back(app + " template of " + std::to_string(parts.size()));
        }
    }
    auto const space = store.space().value();
    out.push_back(std::to_string(space.at.value_or(0)) + " " + (space.value ? "defined" : "undefined"));
    return out;
}

std::string refusal(Result<void> const& done) { return done ? "(done)" : done.error().to_string(); }

}

// The commits the policy lets go move into the segment, every row of them; what must stay
// stays; undo reaches as far as before; the segment taken back gives every table back.
TEST(StoreArchives, ArchivesOlderCommitsAndTakesThemBack) {
    TempFile file("space.sqlite");
    auto s = space_at(file.path());
    auto& store = *s.store;
    Store& base = store;
    auto const before = history_of(store);
    auto const lister = lister_of(store);
    auto const reach_notes = ids_of(history::reach(lister, "notes", 1).value());
    auto const reach_deep = ids_of(history::reach(lister, "notes", 10).value());
    ASSERT_EQ(reach_notes, (std::vector<ChangeId>{s.last_turn}));
    ChangeId const bound = s.newest - 2;
    auto const answers = as_of_answers(store, bound - 1, s.newest);
    std::vector<zorv_data::store::Changed> heard;
    auto watch = store.watch([&](zorv_data::store::Changed const& changed) { heard.push_back(changed); });

    auto archive = base.archive(policy, now_of(store));
    ASSERT_TRUE(archive && *archive) << (archive ? "nothing to archive" : archive.error().to_string());
    auto const& plan = (*archive)->plan();
    // Kept: the first commit of both apps, the turns undo of notes and of tasks reach.
    EXPECT_EQ(plan.first, 2u);
    EXPECT_EQ(plan.last, s.last_turn - 1);
    EXPECT_EQ(plan.commits, s.last_turn - 1 - 2);
    EXPECT_EQ(plan.kept_json, "[" + std::to_string(s.remove_tasks) + "]");
    EXPECT_EQ(plan.name, "2-" + std::to_string(s.last_turn - 1));
    auto bytes = whole(**archive);
    ASSERT_TRUE(bytes) << bytes.error().to_string();
    EXPECT_EQ(bytes->substr(0, 8), "zorvhist");
    EXPECT_EQ(history_of(store), before) << "writing the file changes nothing";
    ASSERT_TRUE((*archive)->archived()) << refusal((*archive)->archived());

    EXPECT_EQ(base.archives().value(),
              (std::vector<history::Segment>{{plan.name, plan.first, plan.last, plan.commits, plan.from_ms,
                                                 plan.archived_at}}));
    auto const after = history_of(store);
    EXPECT_EQ(lines(store, "PRAGMA integrity_check"), Table{"'ok'"});
    EXPECT_EQ(number(store, "SELECT count(*) FROM _zorv_commits"),
              static_cast<std::int64_t>(before.at("_zorv_commits").size() - plan.commits));
    EXPECT_EQ(after.at("_zorv_file_refs"), before.at("_zorv_file_refs"));
    EXPECT_EQ(as_of_answers(store, bound - 1, s.newest), answers);
    EXPECT_EQ(ids_of(history::reach(lister, "notes", 1).value()), reach_notes);
    for (auto const id : ids_of(history::reach(lister, "notes", 10).value()))
        EXPECT_TRUE(id == 1 || id >= s.last_turn) << id << " is archived";
    EXPECT_TRUE(base.row_changes(s.remove_tasks));
    // Versions read at no point that stays are gone: the catalog of "Count in numbers" and
    // the sources of notes of "Tag notes" and the first turn; its undo's are read before
    // the bound and stay.
    auto const versions = gone(before.at("_zorv_catalogs"), after.at("_zorv_catalogs"));
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].substr(0, versions[0].find(' ')), std::to_string(s.count_in_numbers));
    EXPECT_EQ(gone(before.at("_zorv_sources"), after.at("_zorv_sources")),
              (Table{"'notes' | " + std::to_string(s.tag_notes), "'notes' | " + std::to_string(s.first_turn)}));

    // The segment holds the eight tables in order and exactly the rows that left the store.
    std::vector<std::string> order;
    auto const segment = segment_rows(*bytes, order);
    EXPECT_EQ(order, (std::vector<std::string>{"_zorv_commits", "_zorv_commit_tables", "_zorv_row_changes",
                                               "_zorv_catalogs", "_zorv_sources", "_zorv_source_files",
                                               "_zorv_templates", "_zorv_spaces"}));
    for (auto const& name : order) {
        SCOPED_TRACE(name);
        auto left = gone(before.at(name), after.at(name));
        auto held = segment.at(name);
        EXPECT_EQ(gone(left, held), Table{}) << "every row that left is in the segment";
        if (name == "_zorv_commits" || name == "_zorv_commit_tables" || name == "_zorv_row_changes")
            EXPECT_EQ(held, left);
        else
            EXPECT_EQ(gone(held, before.at(name)), Table{}) << "the segment holds only rows of the store";
    }

    ASSERT_TRUE(base.take_back(*bytes)) << refusal(base.take_back(*bytes));
    EXPECT_EQ(history_of(store), before);
    EXPECT_EQ(lines(store, "PRAGMA integrity_check"), Table{"'ok'"});
    EXPECT_EQ(base.archives().value(), std::vector<history::Segment>{});
    zorv_data::store::Changed people;
    people.members = true;
    EXPECT_EQ(heard, std::vector{people});
    EXPECT_EQ(ids_of(history::reach(lister, "notes", 10).value()), reach_deep);
    // Sequence numbers of the change log rose past every one present.
    EXPECT_GT(number(store, "SELECT min(seq) FROM _zorv_row_changes WHERE commit_id = 2"),
              number(store, "SELECT max(seq) FROM _zorv_row_changes WHERE commit_id > " + std::to_string(plan.last)));

    EXPECT_EQ(refusal(base.take_back(*bytes)), "This space doesn't miss the history in this archive");
    EXPECT_EQ(history_of(store), before);
    // The history can be archived again after it came back.
    auto again = base.archive(policy, now_of(store)).value();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->plan(), plan);
}

TEST(StoreArchives, RefusesWhatIsNoArchiveOfThisSpace) {
    auto s = space_at(":memory:");
    auto& store = *s.store;
    auto const before = history_of(store);
    auto snapshot = store.snapshot().value();
    std::string snapshot_bytes;
    while (auto chunk = snapshot.next().value())
        snapshot_bytes += *chunk;
    EXPECT_EQ(refusal(store.take_back(snapshot_bytes)),
              sf::damaged("it doesn't begin as a space's archived history does"));
    EXPECT_EQ(refusal(store.take_back("")), sf::damaged("it is cut short before its end"));

    auto archive = store.archive(policy, now_of(store)).value();
    ASSERT_TRUE(archive);
    auto bytes = whole(*archive).value();
    ASSERT_TRUE(archive->archived());
    auto const archived = history_of(store);
    // The record counts one commit more than the file holds: nothing comes back.
    EXPECT_NE(archived, before);
    ASSERT_TRUE(store.read_sql([](Sql& sql) { return sql.execute("UPDATE _zorv_archived SET commits = commits + 1", {}); }));
    EXPECT_EQ(refusal(store.take_back(bytes)), sf::damaged("it holds other commits than the space archived"));
    EXPECT_EQ(history_of(store), archived);
    ASSERT_TRUE(store.read_sql([](Sql& sql) { return sql.execute("DELETE FROM _zorv_archived", {}); }));
    EXPECT_EQ(refusal(store.take_back(bytes)), "This space doesn't miss the history in this archive");
}

// A commit that undoes an archived commit, made while the file was written, makes that
// commit stay: recording refuses and the store keeps every commit.
TEST(StoreArchives, RefusesToRecordWhenWhatMustStayChanged) {
    auto s = space_at(":memory:");
    auto& store = *s.store;
    auto archive = store.archive(policy, now_of(store)).value();
    ASSERT_TRUE(archive);
    auto bytes = whole(*archive);
    ASSERT_TRUE(bytes);
    auto const tables = store.catalog().value.tables;
    auto made = store.read_sql([&](Sql& sql) -> Result<void> {
        ZORV_TRY(sql.execute("BEGIN IMMEDIATE", {}));
        auto const id = ZORV_TRY(history::begin(sql, stamp()));
        ZORV_TRY(sql.execute("UPDATE t1 SET c1 = 'back' WHERE id = 1", {}));
        ZORV_TRY(history::finish(sql, id, stamp(), CommitKind::Undo, ChangeId{5}, history::Made{}, tables));
        return sql.execute("COMMIT", {});
    });
    ASSERT_TRUE(made) << made.error().to_string();
    auto const before = history_of(store);
    EXPECT_EQ(refusal(archive->archived()), "The history changed while it was being archived; archive it again");
    EXPECT_EQ(history_of(store), before);
    EXPECT_EQ(store.archives().value(), std::vector<history::Segment>{});
}

// Two archives of the same commits: once one is recorded, the other is refused, though
// the commits it counts are the same, since its file no longer matches the store.
TEST(StoreArchives, RefusesAnArchivePlannedBeforeAnotherMovedTheHistory) {
    auto s = space_at(":memory:");
    auto& store = *s.store;
    auto first = store.archive(policy, now_of(store)).value();
    auto second = store.archive(policy, now_of(store)).value();
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(whole(*first) && whole(*second));
    ASSERT_TRUE(first->archived());
    EXPECT_EQ(refusal(second->archived()), "The history changed while it was being archived; archive it again");
    EXPECT_EQ(store.archives().value().size(), 1u);
}

TEST(StoreArchives, RecordsOnlyAWholeFile) {
    auto s = space_at(":memory:");
    auto& store = *s.store;
    auto const before = history_of(store);
    auto archive = store.archive(policy, now_of(store)).value();
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->next());
    EXPECT_EQ(refusal(archive->archived()), "the archive was to be recorded before its file was written whole");
    EXPECT_EQ(history_of(store), before);
}

TEST(StoreArchives, GivesNoArchiveWhenEveryCommitStays) {
    auto store = SqliteStore::open_path(":memory:").value();
    EXPECT_FALSE(store->archive(policy, 0).value());
    Apply change;
    change.catalog = CatalogChange{std::nullopt, {CreateTable{TableId{1}}}, notes_catalog()};
    apply_ok(*store, change);
    EXPECT_FALSE(store->archive(policy, now_of(*store)).value());
    EXPECT_FALSE(store->archive({1, 0, 0}, now_of(*store)).value());
}

// The store's interface lists the history as the free functions do.
TEST(StoreArchives, ListsChangesThroughTheInterface) {
    auto s = space_at(":memory:");
    Store& base = *s.store;
    ChangeQuery query;
    query.app = "notes";
    EXPECT_EQ(base.changes(query).value(), changes(*s.store, query).value());
    EXPECT_EQ(base.row_changes(s.first_turn).value(), row_changes(*s.store, s.first_turn).value());
    EXPECT_FALSE(base.row_changes(s.first_turn).value().empty());
}
