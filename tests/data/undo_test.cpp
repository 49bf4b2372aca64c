/*
 * Drives a five-turn history of one in-memory store through undo, and compares what can be seen of
 * the space as one text before and after. A shared builder applies the turns and keeps a picture
 * of the data after each commit; the tests then undo commits by id and expect an earlier picture,
 * or a given sentence when the undo is refused. An undo is itself a commit, so undoing an undo is
 * a redo. Order matters throughout: a turn whose table or sources a later turn touched can be
 * undone only after that later one.
 */
#include "data/history/undo.h"

#include "core/overloaded.h"
#include "core/quoted.h"

#include "data/history/commits.h"
#include "data/history/undo_history.h"
#include "data/store/history_reads.h"
#include "data/sqlite/tables.h"
#include "snapshot_space.h"

using namespace snapshot_space;
using zorv_data::DataError;
using zorv_data::driver::Sql;
namespace history = zorv_data::history;

namespace {

template<class T>
using Result = zorv_core::Result<T, DataError>;

// Each such stamp carries the same turn, "t", so commits made with it differ only in their intent.
Stamp turn(std::string intent) { return Stamp::make("agent:claude", std::move(intent)).in_turn("t"); }

// Applies a change that must succeed and make a commit. The result has two layers: an error, or
// success with an optional id that may be empty. Either failure is reported here, and 0 is
// returned, an id that undo refuses as no such change.
ChangeId applied(SqliteStore& store, Apply const& change, std::string intent) {
    auto made = store.apply(turn(std::move(intent)), change);
    EXPECT_TRUE(made && *made) << (made ? "no commit" : made.error().to_string());
    return made && *made ? **made : 0;
}

// Text is quoted, so the string "null" can't be mistaken for a null cell, nor "5" for the integer
// 5. A blob shows only that it is one, not its bytes.
std::string cell(SqlValue const& value) {
    return std::visit(zorv_core::Overloaded{[](std::nullptr_t) { return std::string("null"); },
                                            [](std::int64_t n) { return std::to_string(n); },
                                            [](double d) { return std::to_string(d); },
                                            [](std::string const& s) { return zorv_core::quoted(s); },
                                            [](zorv_data::driver::Blob const&) { return std::string("blob"); }},
                      value);
}

// Everything a person sees of the space: each shown table with its shown columns and their
// rows, and every app's sources. Hidden tables and columns and the history are left out.
std::string whole_data(SqliteStore& store) {
    std::string out;
    for (auto const& table : store.catalog().value.tables) {
        if (table.hidden)
            continue;
        out += table.app + "/" + table.name + ":";
        // The id is read ahead of the catalog's columns, so a row that moves to another id changes
        // the text as well.
        std::string columns = "\"id\"";
        for (auto const* column : table.visible_columns()) {
            // The kind is written beside the name, so a change of kind shows even in a table
            // without rows. The physical name is used only in the query: a column counts as
            // restored when its name, kind and cells match.
            out += " " + column->name + "(" + json::compact(zorv_data::catalog::kind_json(column->kind)) + ")";
            columns += ", " + zorv_data::sqlite::tables::identifier(column->physical);
        }
        out += "\n";
        auto read = store.read_sql([&](Sql& sql) -> Result<void> {
            // Sorting by id makes two pictures comparable as strings; without it the same rows
            // could come back in another order.
            auto rows = ZORV_TRY(sql.query("SELECT " + columns + " FROM " + table.physical + " ORDER BY id", {}));
            for (auto const& row : rows.rows) {
                for (auto const& value : row)
                    out += " " + cell(value);
                out += "\n";
            }
            return {};
        });
        EXPECT_TRUE(read) << read.error().to_string();
    }
    auto const apps = store.apps().value();
    for (auto const& app : apps) {
        auto const files = store.sources(app).value().value;
        for (auto const& [path, content] : files)
            out += app + "/" + path + ": " + content + "\n";
    }
    return out;
}

// An edit of c1 alone in table 1. The first object holds the value the row is expected to have,
// the second the value it gets.
GuardedRow edit(std::int64_t id, std::string from, std::string to) {
    return GuardedRow{json::Object{}.add("c1", std::move(from)), json::Object{}.add("c1", std::move(to)), TableId{1}, id};
}

// ids[k] is the commit that leads from data[k] to data[k + 1], so data holds one entry more than
// ids.
struct Turns {
    std::shared_ptr<SqliteStore> store = SqliteStore::open_path(":memory:").value();
    std::vector<std::string> data;  // the whole data after each commit, data[0] before the first
    std::vector<ChangeId> ids;
};

// Five turns of the notes app: tables and sources, rows, row edits, a catalog change that
// renames the table and a column and adds one, and a change of that column's kind.
Turns four_turns() {
    Turns t;
    auto& store = *t.store;
    t.data.push_back(whole_data(store));
    auto make = with_catalog(store, notes_catalog(), {CreateTable{TableId{1}}});
    make.sources = {sources(store, "notes", "v1")};
    t.ids.push_back(applied(store, make, "Make notes"));
    t.data.push_back(whole_data(store));
    Apply add;
    add.rows = {note(1, "one"), note(2, "two"), note(3, "three", 1)};
    add.sources = {sources(store, "notes", "v2")};
    t.ids.push_back(applied(store, add, "Add notes"));
    t.data.push_back(whole_data(store));
    // The three sorts of row change in one commit: row 2 is edited, row 3 is deleted (no values
    // after), row 4 is inserted. The deletion names only c1 of row 3, though that row also has an
    // attachment, so an undo must bring back more than the change itself spelled out.
    Apply change;
    change.rows = {edit(2, "two", "zwei"), GuardedRow{json::Object{}.add("c1", "three"), std::nullopt, TableId{1}, 3},
                   note(4, "four")};
    change.sources = {sources(store, "notes", "v3")};
    t.ids.push_back(applied(store, change, "Change notes"));
    t.data.push_back(whole_data(store));
    auto reshaped = store.catalog().value;
    auto& notes = reshaped.tables[0];
    notes.name = "Memos";
    // Only the shown name changes; the column stays number 2 and its cells stay where they are.
    notes.columns[1].name = "file";
    notes.columns.push_back(column(3, "done", kind(KindType::Boolean), true));
    // Column numbers 1 to 3 are now taken, so the next free one is 4.
    notes.next = 4;
    auto shape = with_catalog(store, reshaped,
                              {RenameTable{"Notes", "Memos", TableId{1}}, RenameColumn{"attachment", "file", TableId{1}, 2},
                               AddColumn{TableId{1}, 3}});
    shape.sources = {sources(store, "notes", "v4")};
    // The column c3 is added by this same commit, so its cell in row 1 is expected to be null
    // before it becomes true.
    shape.rows = {GuardedRow{json::Object{}.add("c3", nullptr), json::Object{}.add("c3", true), TableId{1}, 1}};
    t.ids.push_back(applied(store, shape, "Reshape notes"));
    t.data.push_back(whole_data(store));
    // Done becomes a number; its old cells stay in the retired c3.
    auto counted = store.catalog().value;
    // The column keeps its id 3, its name and its place, while its cells move to the new physical
    // column c4. That uses up number 4, hence the next one is 5.
    auto& done = counted.tables[0].columns[2];
    done.physical = "c4";
    done.kind = kind(KindType::Integer);
    counted.tables[0].retired.push_back({3, "c3", kind(KindType::Boolean)});
    counted.tables[0].next = 5;
    t.ids.push_back(applied(store,
                            with_catalog(store, counted,
                                         {ChangeKind{"c3", "c4", kind(KindType::Boolean), kind(KindType::Integer),
                                                     TableId{1}, 3}}),
                            "Count what is done"));
    t.data.push_back(whole_data(store));
    return t;
}

// An undo that succeeded without making a commit also reads as "(undone)", so tests that need the
// commit check the inner optional themselves.
std::string sentence(Result<std::optional<ChangeId>> const& undone) {
    return undone ? "(undone)" : undone.error().to_string();
}

}

// Each turn undone, newest first, brings back the whole data as it was before it; redoing
// them, oldest first, brings back each state after it.
TEST(Undo, TakesEveryTurnBackAndRedoesIt) {
    auto t = four_turns();
    auto& store = *t.store;
    // Were two neighbouring states equal, the comparisons below would pass even if an undo did
    // nothing.
    for (std::size_t k = 0; k + 1 < t.data.size(); ++k)
        ASSERT_NE(t.data[k], t.data[k + 1]) << "turn " << k << " changes what is seen";
    std::vector<ChangeId> undos;
    // The decrement in the condition lets the unsigned index run 4, 3, 2, 1, 0 and stop without
    // wrapping into the body.
    for (std::size_t k = t.ids.size(); k-- > 0;) {
        SCOPED_TRACE(k);
        auto undone = history::undo(store, turn("Undo"), t.ids[k]);
        ASSERT_TRUE(undone && *undone) << sentence(undone);
        undos.push_back(**undone);
        EXPECT_EQ(whole_data(store), t.data[k]);
    }
    for (std::size_t k = 0; k < t.ids.size(); ++k) {
        SCOPED_TRACE(k);
        // The undos were collected newest turn first: undos[0] took back ids[4] and undos[4] took
        // back ids[0]. Counting from the end therefore redoes the oldest turn first; k = 0 picks
        // undos[4].
        auto redone = history::undo(store, turn("Redo"), undos[undos.size() - 1 - k]);
        ASSERT_TRUE(redone && *redone) << sentence(redone);
        EXPECT_EQ(whole_data(store), t.data[k + 1]);
    }
}

TEST(Undo, RefusesWhatItCannotTakeBack) {
    auto t = four_turns();
    auto& store = *t.store;
    EXPECT_EQ(sentence(history::undo(store, turn("Undo"), 0)), "There is no such change to undo");
    EXPECT_EQ(sentence(history::undo(store, turn("Undo"), 99)), "There is no such change to undo");
    // The sources of the third turn were changed again by the fourth; the table the fourth
    // made was changed again by the fifth.
    EXPECT_EQ(sentence(history::undo(store, turn("Undo"), t.ids[2])), "notes changed after that change; undo the later change first");
    EXPECT_EQ(sentence(history::undo(store, turn("Undo"), t.ids[3])), "Memos changed after that change; undo the later change first");
    // Nothing came after the fifth turn, so it can be undone. Trying it again gives its own
    // sentence, not the one about a later change.
    ASSERT_TRUE(history::undo(store, turn("Undo"), t.ids[4]));
    EXPECT_EQ(sentence(history::undo(store, turn("Undo"), t.ids[4])), "That change was already undone");
}

// Fields the turn changed and someone changed since: a text merges, a row gone is refused.
TEST(Undo, GuardsRowsChangedSince) {
    auto t = four_turns();
    auto& store = *t.store;
    ASSERT_TRUE(history::undo(store, turn("Undo"), t.ids[4]));
    ASSERT_TRUE(history::undo(store, turn("Undo"), t.ids[3]));  // back to Notes, so the undo of turn 3 may go on
    // Row 2 was edited by the third turn and row 4 was inserted by it. Undoing that turn must
    // therefore rewrite the one and delete the other, and both now differ from what the turn left.
    Apply someone;
    someone.rows = {edit(2, "zwei", "zwei drei"), edit(4, "four", "vier")};
    ASSERT_TRUE(store.apply(stamp(), someone));
    auto undo_sources = history::undo(store, turn("Undo"), t.ids[2]);
    EXPECT_EQ(sentence(undo_sources), "Rows of Notes changed since; that change can't be taken back on its own");
    // Row 4 alone stood in the way: once it holds "four" again, the undo goes through although row
    // 2 still differs.
    Apply put_back;
    put_back.rows = {edit(4, "vier", "four")};
    ASSERT_TRUE(store.apply(stamp(), put_back));
    auto undone = history::undo(store, turn("Undo"), t.ids[2]);
    ASSERT_TRUE(undone && *undone) << sentence(undone);
    auto rows = whole_data(store);
    // The turn made "two" into "zwei" and someone added " drei". Taking back only the turn's part
    // gives "two drei", and the later words survive.
    EXPECT_NE(rows.find(" 2 \"two drei\" null"), std::string::npos) << rows;
    EXPECT_NE(rows.find(" 3 \"three\""), std::string::npos) << rows;
    // An id is followed by a space and the next cell, so this finds a row 4 and not a digit inside
    // another value.
    EXPECT_EQ(rows.find(" 4 "), std::string::npos) << rows;
}

// A commit that moved a row to another id is taken back under the new id.
TEST(Undo, FindsARowUnderTheIdTheCommitGaveIt) {
    auto t = four_turns();
    auto& store = *t.store;
    auto const before = whole_data(store);
    // The tables are read before the transaction starts, as finishing the commit needs them.
    auto const tables = store.catalog().value.tables;
    ChangeId moved = 0;
    auto done = store.read_sql([&](Sql& sql) -> Result<void> {
        // The commit is made by hand: the update runs between beginning and finishing the history
        // entry, all in one transaction. Nothing tells the history that row 1 became row 10, so
        // the undo depends on what was recorded around the update.
        ZORV_TRY(sql.execute("BEGIN IMMEDIATE", {}));
        moved = ZORV_TRY(history::begin(sql, stamp()));
        ZORV_TRY(sql.execute("UPDATE t1 SET id = 10, c1 = 'ten' WHERE id = 1", {}));
        ZORV_TRY(history::finish(sql, moved, stamp(), CommitKind::Write, std::nullopt, history::Made{}, tables));
        return sql.execute("COMMIT", {});
    });
    ASSERT_TRUE(done) << done.error().to_string();
    ASSERT_NE(whole_data(store), before);
    auto undone = history::undo(store, stamp(), moved);
    ASSERT_TRUE(undone && *undone) << sentence(undone);
    EXPECT_EQ(whole_data(store), before);
}

TEST(UndoHistory, OffersTurnsToUndoAndUndosToRedo) {
    auto t = four_turns();
    auto& store = *t.store;
    auto const list = lister_of(store);
    auto last = history::last_turn(list, "notes").value();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->change.id, t.ids[3]);  // the kind change recorded no sources of notes
    EXPECT_TRUE(last->applied);
    EXPECT_EQ(history::last_undo(list, "notes").value(), std::nullopt);

    ASSERT_TRUE(history::undo(store, turn("Undo"), t.ids[4]));  // the kind change, outside the app's history
    // This commit is stamped "Undo", yet it is offered for redo below under "Reshape notes", the
    // intent of the turn it took back.
    auto const u = history::undo(store, turn("Undo"), t.ids[3]).value().value();
    last = history::last_turn(list, "notes").value();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->change.id, t.ids[2]);
    auto redo = history::last_undo(list, "notes").value();
    ASSERT_TRUE(redo);
    EXPECT_EQ(redo->change.id, u);
    EXPECT_EQ(redo->intent, "Reshape notes");
    EXPECT_FALSE(redo->applied);

    // Undoing the undo counts as a turn applied again. It becomes the last turn under the first
    // intent, found through two steps (r undid u, u undid ids[3]), and nothing is left to redo.
    auto const r = history::undo(store, turn("Redo"), u).value().value();
    last = history::last_turn(list, "notes").value();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->change.id, r);
    EXPECT_EQ(last->intent, "Reshape notes");
    EXPECT_EQ(history::last_undo(list, "notes").value(), std::nullopt);

    // Newest first: r stands in for ids[3], so neither that turn nor its undo u appears. The first
    // turn falls outside the three asked for.
    auto reached = history::reach(list, "notes", 3).value();
    std::vector<ChangeId> ids;
    for (auto const& c : reached)
        ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<ChangeId>{r, t.ids[2], t.ids[1]}));
    EXPECT_EQ(history::turn_step(list, 0).value(), std::nullopt);
    EXPECT_EQ(history::turn_step(list, r).value()->intent, "Reshape notes");
}

// Reverting a table names only what the commit changed: a searchable column renamed is
// a rename, and the searchable columns change only when the columns searched do.
TEST(UndoRevert, StepsNameWhatTheCommitChanged) {
    // The title is searchable from the start, so renaming it could be mistaken for a change of the
    // search.
    auto former = table(7, "notes", {column(1, "title", kind(KindType::Text)), column(2, "body", kind(KindType::Text))});
    former.columns[0].searchable = true;
    struct Case { char const* name; CatalogTable current; std::vector<zorv_data::store::Step> steps; };
    auto renamed = former;
    renamed.columns[0].name = "heading";
    auto searched = former;
    searched.columns[1].searchable = true;
    // The steps lead from the current table back to the former one, so the rename runs from
    // "heading" to "title".
    std::vector<Case> const cases = {
        {"a searchable column renamed", renamed, {RenameColumn{"heading", "title", TableId{7}, 1}}},
        {"another column searched", searched, {ChangeSearch{TableId{7}}}},
        {"nothing changed", former, {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const reverted = history::revert(c.current, &former);
        EXPECT_EQ(reverted.steps, c.steps);
        EXPECT_EQ(reverted.table, former);
    }
}
