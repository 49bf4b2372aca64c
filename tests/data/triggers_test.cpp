/*
 * Exercises the row change log on real SQLite: log_changes puts triggers on a table, and while a
 * commit is open they record inserts, updates and deletes in _zorv_row_changes with JSON images of
 * the row. The order is create_logged, begin_commit, the statements, then a look at the log
 * through changes; a write before begin_commit fails for want of a commit id. The SQL expression
 * that builds an image is also run by itself, without a table. The last test follows the indexes
 * kept for a catalog's access rules as that catalog changes.
 */
#include "data/sqlite/tables/triggers.h"

#include "data/sqlite/tables.h"
#include "fixtures.h"
#include "fixtures/occurrences.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

using namespace fixtures;
namespace tables = zorv_data::sqlite::tables;
namespace json = zorv_core::json;
using zorv_data::access::Own;
using zorv_data::access::Through;
using zorv_test::occurrences;

namespace {

// Table ids are written in base 36 in physical names: 1295 is 35 * 36 + 35, so this table is tzz.
CatalogTable table_of_width(std::size_t columns) {
    std::vector<CatalogColumn> list;
    for (std::size_t i = 1; i <= columns; ++i)
        list.push_back(column(static_cast<ColumnId>(i), "n" + std::to_string(i), kind(KindType::Integer), true));
    return table(1295, "wide", list);
}

// A logged table on a fresh database.
void create_logged(zorv_data::driver::Sql& sql, CatalogTable const& t) {
    // The table comes first, since SQLite can't attach a trigger to a table that doesn't exist.
    run(sql, tables::create_table(t.physical, t.physical, tables::shapes(t)));
    auto logged = tables::log_changes(sql, t);
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(logged) << logged.error().to_string();
}

// In order of writing, so back() is the latest change. The tests pick cells by position: 3 is the
// operation, 4 the image before and 5 the image after.
Rows changes(zorv_data::driver::Sql& sql) {
    return rows(sql, "SELECT commit_id, tbl, row, op, before, after FROM _zorv_row_changes ORDER BY seq");
}

json::Value image_of(SqlValue const& cell) { return json::parse(text_of(cell)).value(); }

}

TEST(ChangeLog, ImagesSplitAfterSixteenNames) {
    struct Case { std::size_t columns; std::size_t sets; };
    // An image holds id and addedBy besides the columns. json_object takes 16 names, as 32
    // arguments; a json_set spends one argument on the object it extends, which leaves room for 15
    // more. So 14 columns make 16 names and need no json_set, 15 make 17 and need one, 30 make 32
    // and need two, and 60 make 62: the 46 left over need four.
    Case const cases[] = {{14, 0}, {15, 1}, {29, 1}, {30, 2}, {60, 4}};
    auto db = database();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.columns);
        auto t = table_of_width(c.columns);
        auto const expression = tables::image(t, "r");
        EXPECT_EQ(occurrences(expression, "json_object("), 1u);
        EXPECT_EQ(occurrences(expression, "json_set("), c.sets);
        // SQLite, with its limit of 32 arguments a function, builds the image in column order.
        auto built = rows(db, "SELECT " + tables::image(t, "r") + " FROM (SELECT 5 AS \"id\", 'm' AS \"addedBy\"" +
                                  [&] {
                                      std::string cells;
                                      // Each column gets its own number as its value, under the
                                      // name the image expression reads from r.
                                      for (std::size_t i = 1; i <= c.columns; ++i)
                                          cells += ", " + std::to_string(i) + " AS \"c" + std::to_string(i) + "\"";
                                      return cells;
                                  }() + ") AS r");
        ASSERT_EQ(built.size(), 1u);
        auto const image = image_of(built[0][0]);
        auto const names = t.physical_columns();
        // Asserted before the loop, which indexes the members by position and so checks their
        // order as well as their names.
        ASSERT_EQ(image.object()->members.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(image.object()->members[i].key, names[i]);
    }
}

TEST(ChangeLog, InsertsStampTheWriterAndLogTheStampedImage) {
    auto db = database();
    auto t = table(1295, "notes", {column(1, "title", kind(KindType::Text)), column(2, "data", kind(KindType::Json), true)});
    create_logged(db, t);
    begin_commit(db, 3, "m");
    // This insert leaves addedBy out and gets m, the member begin_commit named; the next one sets
    // it to other, and the stamp leaves that alone.
    run(db, R"(INSERT INTO "tzz" (c1, c2) VALUES ('{"a":1}', '{"a":1}'))");
    run(db, R"(INSERT INTO "tzz" (c1, "addedBy") VALUES ('x', 'other'))");
    EXPECT_EQ(rows(db, R"(SELECT "addedBy" FROM "tzz" ORDER BY id)"), (Rows{{std::string("m")}, {std::string("other")}}));
    auto const log = changes(db);
    ASSERT_EQ(log.size(), 2u);  // the stamp itself is no logged update
    EXPECT_EQ(log[0][0], SqlValue(std::int64_t{3}));
    // The log names the table by its physical name without the leading t.
    EXPECT_EQ(log[0][1], SqlValue(std::string("zz")));
    EXPECT_EQ(log[0][2], SqlValue(std::int64_t{1}));
    EXPECT_EQ(log[0][3], SqlValue(std::string("insert")));
    // An insert has no row before it, which is logged as SQL NULL, not as JSON null.
    EXPECT_EQ(log[0][4], SqlValue(nullptr));
    // The json cell is embedded as an object; the text cell with the same characters is a string.
    EXPECT_EQ(text_of(log[0][5]), R"({"id":1,"c1":"{\"a\":1}","c2":{"a":1},"addedBy":"m"})");
    EXPECT_EQ(text_of(log[1][5]), R"({"id":2,"c1":"x","c2":null,"addedBy":"other"})");
    EXPECT_EQ(integrity(db), "ok");
}

TEST(ChangeLog, UpdatesAreLoggedOnlyWhenACellChanges) {
    auto db = database();
    auto t = table(7, "t", {column(1, "a", kind(KindType::Integer))});
    // A retired column is still a column of the physical table and still part of the image, so a
    // change to it must be logged.
    t.retired.push_back({1, "c2", kind(KindType::Text)});
    create_logged(db, t);
    begin_commit(db, 1, "m");
    run(db, R"(INSERT INTO "t7" (c1, c2) VALUES (1, 'old'))");
    struct Case { std::string_view statement; bool logged; };
    Case const cases[] = {
        {R"(UPDATE "t7" SET c1 = c1, c2 = c2, "addedBy" = "addedBy")", false},  // every cell to its own value
        {R"(UPDATE "t7" SET c2 = 'older')", true},                              // a retired column
        {R"(UPDATE "t7" SET c1 = 2)", true},
        {R"(UPDATE "t7" SET "addedBy" = 'n')", true},                           // a set addedBy changed
    };
    std::size_t logged = 1;  // the insert
    for (auto const& c : cases) {
        SCOPED_TRACE(c.statement);
        run(db, std::string(c.statement));
        // The bool adds 0 or 1, so the expected count goes 1, 2, 3, 4 over the four cases. A
        // statement that logged too much or too little fails at its own case.
        logged += c.logged;
        EXPECT_EQ(changes(db).size(), logged);
    }
    auto const last = changes(db).back();
    EXPECT_EQ(text_of(last[3]), "update");
    // The images carry the full row, not just the changed cell: c1 and c2 hold what the earlier
    // cases left, and addedBy alone differs between before and after.
    EXPECT_EQ(text_of(last[4]), R"({"id":1,"c1":2,"c2":"older","addedBy":"m"})");
    EXPECT_EQ(text_of(last[5]), R"({"id":1,"c1":2,"c2":"older","addedBy":"n"})");
    EXPECT_EQ(integrity(db), "ok");
}

TEST(ChangeLog, DeletesLogTheImageBefore) {
    auto db = database();
    auto t = table(7, "t", {column(1, "a", kind(KindType::Boolean))});
    create_logged(db, t);
    begin_commit(db, 4, "m");
    run(db, R"(INSERT INTO "t7" (c1) VALUES (1))");
    run(db, R"(DELETE FROM "t7")");
    auto const last = changes(db).back();
    EXPECT_EQ(text_of(last[3]), "delete");
    // The boolean is stored as an integer and logged as 1, not true. The m is the stamp from the
    // insert, read back from the row as it was deleted.
    EXPECT_EQ(text_of(last[4]), R"({"id":1,"c1":1,"addedBy":"m"})");
    EXPECT_EQ(last[5], SqlValue(nullptr));
    EXPECT_EQ(integrity(db), "ok");
}

// Between commits the singleton row names no commit, so a write to a logged table fails;
// without the singleton row at all, writes pass and nothing is logged.
TEST(ChangeLog, LogsOnlyWhileACommitIsWritten) {
    TempFile file("space.sqlite");
    auto db = database(file.path());
    auto t = table(7, "t", {column(1, "a", kind(KindType::Integer))});
    create_logged(db, t);
    // Called through execute because the failure is wanted. The trigger's entry would have a NULL
    // commit id, the log table refuses it, and SQLite undoes the insert that fired the trigger
    // along with it.
    auto outside = db.execute(R"(INSERT INTO "t7" (c1) VALUES (1))", {});
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.error().to_string(), "NOT NULL constraint failed: _zorv_row_changes.commit_id");
    run(db, "DELETE FROM _zorv_writing");
    run(db, R"(INSERT INTO "t7" (c1) VALUES (1))");
    run(db, R"(UPDATE "t7" SET c1 = 2)");
    run(db, R"(DELETE FROM "t7")");
    EXPECT_TRUE(changes(db).empty());
    EXPECT_EQ(integrity(db), "ok");
}

TEST(ChangeLog, TriggersGoAndComeBack) {
    auto db = database();
    auto t = table(7, "t", {column(1, "a", kind(KindType::Integer))});
    create_logged(db, t);
    EXPECT_FALSE(tables::log_changes(db, t));  // they exist already
    ASSERT_TRUE(tables::drop_log_triggers(db, t));
    // Dropping again is no error, so a caller needn't know whether the triggers are there.
    // log_changes is stricter: it fails on existing triggers, so they have to be dropped before
    // they are made anew.
    ASSERT_TRUE(tables::drop_log_triggers(db, t));
    EXPECT_TRUE(rows(db, "SELECT name FROM sqlite_schema WHERE type = 'trigger'").empty());
    ASSERT_TRUE(tables::log_changes(db, t));
    EXPECT_EQ(rows(db, "SELECT name FROM sqlite_schema WHERE type = 'trigger' ORDER BY name"),
              (Rows{{std::string("_zorv_log_t7_delete")}, {std::string("_zorv_log_t7_insert")}, {std::string("_zorv_log_t7_update")}}));
}

namespace {

// Name and definition are joined into one cell, so a comparison covers the indexed columns and
// their order too. In GLOB an underscore stands for itself, where LIKE would let it match any
// character.
Rows index_names(zorv_data::driver::Sql& sql) {
    return rows(sql, "SELECT name || ' ' || sql FROM sqlite_schema WHERE type = 'index' AND name GLOB '_zorv_rule_*' ORDER BY name");
}

}

TEST(RuleIndexes, FollowTheCatalog) {
    auto db = database();
    auto tasks = table(1, "tasks", {column(1, "project", kind(KindType::Text)), column(2, "title", kind(KindType::Text))});
    // The rule spells the names as Members and PROJECT while the catalog has them in lower case;
    // the expected indexes show that they are matched all the same.
    tasks.access.read = {Own{}, Through{"Members", "PROJECT"}};
    tasks.access.write = zorv_data::access::Members{{Own{}}};
    auto members = table(2, "members", {column(1, "member", kind(KindType::Text)), column(2, "project", kind(KindType::Text))});
    Catalog first{{tasks, members}};
    ASSERT_TRUE(tables::create_unlogged(db, first));
    ASSERT_TRUE(tables::start_logging(db, first));
    // Own asks for an index on addedBy, and only one although it stands in both the read and the
    // write rule. Through asks for two: the project column of tasks, and the member and project
    // columns of members, in that order.
    EXPECT_EQ(index_names(db), (Rows{
        {std::string(R"(_zorv_rule_t1_addedBy CREATE INDEX "_zorv_rule_t1_addedBy" ON "t1" ("addedBy"))")},
        {std::string(R"(_zorv_rule_t1_c1 CREATE INDEX "_zorv_rule_t1_c1" ON "t1" ("c1"))")},
        {std::string(R"(_zorv_rule_t2_c1_c2 CREATE INDEX "_zorv_rule_t2_c1_c2" ON "t2" ("c1", "c2"))")},
    }));

    // The own rule goes; the through rule loses its table's member column.
    Catalog second = first;
    second.tables[0].access.read = {Through{"members", "project"}};
    second.tables[0].access.write = zorv_data::access::Members{{zorv_data::access::Everyone{}}};
    // Hiding the member column takes away both indexes of the through rule, the one on tasks
    // included, although the project column there is unchanged.
    second.tables[1].columns[0].hidden = true;
    ASSERT_TRUE(tables::keep_rule_indexes(db, first, second));
    EXPECT_TRUE(index_names(db).empty());

    // The catalogs go in as old, then new. Swapping them must bring back all three indexes, so the
    // change works in both directions.
    ASSERT_TRUE(tables::keep_rule_indexes(db, second, first));
    EXPECT_EQ(index_names(db).size(), 3u);
    EXPECT_EQ(integrity(db), "ok");
}
