/*
 * Runs write_guarded against a SQLite database whose one table logs its changes, with commit 1 of
 * member m1 already open. A GuardedRow pairs the image a row must have before the write with the
 * image it gets: no before image makes an insert, no after image a delete, and both an update. The
 * tests then compare the stored rows, the change log and the error texts with what is expected.
 * Where the statement itself matters, Recording stands between write_guarded and the database.
 */
#include "data/store/guarded_rows.h"

#include "data/sqlite/tables.h"
#include "data/sqlite/tables/triggers.h"
#include "fixtures.h"
#include "fixtures/occurrences.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

using namespace fixtures;
namespace tables = zorv_data::sqlite::tables;
namespace json = zorv_core::json;
using zorv_data::driver::SqlRows;
using zorv_data::store::GuardedRow;
using zorv_test::occurrences;

namespace {

// Passes every statement on to the database and keeps the texts of those that change rows.
class Recording final : public zorv_data::driver::Sql {
public:
    // Only a reference is kept, so the wrapped connection must outlive this object.
    explicit Recording(zorv_data::driver::Sql& inner) : m_inner(inner) {}
    zorv_core::Result<void, zorv_data::DataError> execute(std::string_view sql, std::span<SqlValue const> values) override {
        // The text is copied before the call is passed on, so a statement that fails is kept as
        // well.
        executed.emplace_back(sql);
        return m_inner.execute(sql, values);
    }
    // Reads go through unrecorded. A write that first looks up the current row therefore still
    // counts as one entry in `executed`.
    zorv_core::Result<SqlRows, zorv_data::DataError> query(std::string_view sql, std::span<SqlValue const> values) override {
        return m_inner.query(sql, values);
    }
    zorv_core::Result<SqlRows, zorv_data::DataError> query_at_most(std::string_view sql, std::span<SqlValue const> values,
                                                                   std::size_t most) override {
        return m_inner.query_at_most(sql, values, most);
    }
    std::vector<std::string> executed;

private:
    zorv_data::driver::Sql& m_inner;
};

// The last argument makes body optional, which is why rows without c2 can be inserted below.
CatalogTable notes() {
    return table(1, "Notes", {column(1, "title", kind(KindType::Text)), column(2, "body", kind(KindType::Text), true)});
}

// A logged notes table on a fresh database, with commit 1 of m1 open.
SqliteFile notes_database() {
    auto db = database();
    auto const t = notes();
    run(db, tables::create_table(t.physical, t.physical, tables::shapes(t)));
    EXPECT_TRUE(tables::log_changes(db, t));
    // The change log's commit_id can't be null, so a commit has to be open before a test writes
    // its first row.
    begin_commit(db, 1, "m1");
    return db;
}

}

TEST(GuardedRows, AnUpdateNamesEachColumnOnce) {
    auto db = notes_database();
    std::vector<CatalogTable> const list{notes()};
    std::vector<GuardedRow> const insert{
        GuardedRow{std::nullopt, json::Object{}.add("c1", "draft").add("c2", "words"), TableId{1}, 7}};
    // This insert goes straight to the database, not through Recording, so that the count of one
    // further down covers the edit alone.
    ASSERT_TRUE(zorv_data::store::write_guarded(db, list, insert));
    Recording recording(db);
    // Both images name c1 only. The row read back at the end shows that c2 and addedBy, which
    // neither image names, keep their values.
    std::vector<GuardedRow> const edit{
        GuardedRow{json::Object{}.add("c1", "draft"), json::Object{}.add("c1", "final"), TableId{1}, 7}};
    auto written = zorv_data::store::write_guarded(recording, list, edit);
    ASSERT_TRUE(written) << written.error().to_string();
    ASSERT_EQ(recording.executed.size(), 1u);
    auto const& update = recording.executed.front();
    // rfind with position 0 can match only at the very start, so this is a prefix check.
    EXPECT_EQ(update.rfind("UPDATE ", 0), 0u) << update;
    // Cutting at WHERE keeps the guard's own column names out of the counts; otherwise c1 could be
    // counted once as set and once as compared.
    auto const set = update.substr(0, update.find(" WHERE "));
    for (auto name : {"\"c1\" =", "\"c2\" =", "\"addedBy\" ="}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(occurrences(set, name), 1u) << update;
    }
    EXPECT_EQ(occurrences(set, "\"id\" ="), 0u) << "the id stays, so it isn't set: " << update;
    auto const row = rows(db, "SELECT id, c1, c2, addedBy FROM t1");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0], (std::vector<SqlValue>{std::int64_t{7}, "final", "words", "m1"}));
}

// An inserted row without addedBy gets the writing member, as the insert trigger gives it,
// and one change-log entry whose image holds that member; a given addedBy is kept.
TEST(GuardedRows, InsertsStoreTheWritingMemberUnlessTheImageNamesOne) {
    auto db = notes_database();
    std::vector<CatalogTable> const list{notes()};
    // The third row names addedBy but gives it null, which counts the same as leaving it out: it
    // is stored as m1, like the first row.
    std::vector<GuardedRow> const insert{
        GuardedRow{std::nullopt, json::Object{}.add("c1", "mine"), TableId{1}, 1},
        GuardedRow{std::nullopt, json::Object{}.add("c1", "theirs").add("addedBy", "m2"), TableId{1}, 2},
        GuardedRow{std::nullopt, json::Object{}.add("c1", "nobody's").add("addedBy", nullptr), TableId{1}, 3}};
    auto written = zorv_data::store::write_guarded(db, list, insert);
    ASSERT_TRUE(written) << written.error().to_string();
    auto const stored = rows(db, "SELECT id, addedBy FROM t1 ORDER BY id");
    EXPECT_EQ(stored, (Rows{{std::int64_t{1}, "m1"}, {std::int64_t{2}, "m2"}, {std::int64_t{3}, "m1"}}));
    // Entry i is compared with stored row i below. That works because the rows are given in id
    // order 1, 2, 3, so the order of seq and the order of id agree.
    auto const logged = rows(db, "SELECT row, op, after FROM _zorv_row_changes ORDER BY seq");
    ASSERT_EQ(logged.size(), 3u);
    for (std::size_t i = 0; i < logged.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(logged[i][1], SqlValue{"insert"});
        auto const after = json::parse(text_of(logged[i][2])).value();
        auto const* added_by = after.object()->find("addedBy");
        ASSERT_TRUE(added_by);
        EXPECT_EQ(*added_by, json::Value(text_of(stored[i][1])));
    }
}

TEST(GuardedRows, AnInsertOverARowThatExistsIsAConflict) {
    auto db = notes_database();
    std::vector<CatalogTable> const list{notes()};
    std::vector<GuardedRow> const insert{GuardedRow{std::nullopt, json::Object{}.add("c1", "a"), TableId{1}, 4}};
    ASSERT_TRUE(zorv_data::store::write_guarded(db, list, insert));
    // The same list again: row 4 now exists while its guard says there is none. The refusal comes
    // back as an error value that names the table by its catalog name, Notes, and not by t1.
    auto again = zorv_data::store::write_guarded(db, list, insert);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().to_string(), "Rows of Notes changed since; that change can't be taken back on its own");
}

// A row's current image is read from its cells where no column keeps reals or JSON, and
// from its JSON image otherwise; either way a guard holding the row's values exactly
// matches it, and a guard holding one value off is a conflict.
TEST(GuardedRows, GuardsMatchTheRowsValuesExactly) {
    // The two shapes differ only in the optional c5. The row inserted below never fills it, so the
    // same guards and results hold for both.
    auto mixed = [](bool with_real) {
        std::vector<CatalogColumn> columns{column(1, "title", kind(KindType::Text)),
                                           column(2, "count", kind(KindType::Integer), true),
                                           column(3, "done", kind(KindType::Boolean), true),
                                           column(4, "due", kind(KindType::Date), true)};
        if (with_real)
            columns.push_back(column(5, "weight", kind(KindType::Real), true));
        return table(1, "Notes", columns);
    };
    struct Case { std::string_view what; json::Object before; bool matches; };
    // The title holds characters outside ASCII, so a match also depends on the UTF-8 bytes coming
    // through either way of reading unchanged. The null for c4 matches because the insert below
    // leaves that column out.
    auto const exact = json::Object{}.add("c1", "caf\xC3\xA9 \xE2\x9C\x93").add("c2", -5).add("c3", true).add("c4", nullptr);
    // A guard is compared only on the members it names, so most cases hold a single one. The
    // number -5.0 equals -5 in value but is a real where the cell is an integer, and that is a
    // conflict. The last case guards on addedBy and id, which aren't among the catalog's columns.
    Case const cases[] = {
        {"exact", exact, true},
        {"positive count", json::Object{}.add("c1", "caf\xC3\xA9 \xE2\x9C\x93").add("c2", 5), false},
        {"count as a number", json::Object{}.add("c2", -5.0), false},
        {"false", json::Object{}.add("c3", false), false},
        {"a date where none is", json::Object{}.add("c4", "2026-01-01"), false},
        {"the writer", json::Object{}.add("addedBy", "m1").add("id", 3), true},
    };
    for (bool with_real : {false, true}) {
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (with_real ? ", with a real column" : ""));
            // Each case needs its own database, because a matching guard deletes the row that the
            // next case would look for.
            auto db = database();
            auto const t = mixed(with_real);
            run(db, tables::create_table(t.physical, t.physical, tables::shapes(t)));
            ASSERT_TRUE(tables::log_changes(db, t));
            begin_commit(db, 1, "m1");
            run(db, "INSERT INTO t1 (id, c1, c2, c3) VALUES (3, 'caf\xC3\xA9 \xE2\x9C\x93', -5, 1)");
            std::vector<CatalogTable> const list{t};
            std::vector<GuardedRow> const remove{GuardedRow{c.before, std::nullopt, TableId{1}, 3}};
            auto removed = zorv_data::store::write_guarded(db, list, remove);
            EXPECT_EQ(removed.has_value(), c.matches) << (removed ? "" : removed.error().to_string());
            // A conflict must also leave the row in place, so the count is checked besides the
            // returned error.
            EXPECT_EQ(rows(db, "SELECT id FROM t1").size(), c.matches ? 0u : 1u);
        }
    }
}
