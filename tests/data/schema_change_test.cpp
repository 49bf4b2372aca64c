// A schema's life on a real SQLite file: each change planned, reconciled inside a write
// transaction and checked by reading the rows back, as the store will do it.
#include "data/schema/plan.h"
#include "data/sqlite/tables.h"
#include "data/sqlite/tables/reconcile.h"
#include "data/sqlite/tables/triggers.h"
#include "fixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;
namespace schema = zorv_data::schema;
namespace tables = zorv_data::sqlite::tables;
using zorv_data::DataError;
using zorv_data::driver::Sql;
using zorv_data::schema::Schema;
using zorv_data::schema::SchemaColumn;
using zorv_data::schema::SchemaTable;

namespace {

SchemaColumn schema_column(std::string name, ColumnKind k, bool optional = false) {
    SchemaColumn c;
    c.name = std::move(name);
    c.kind = std::move(k);
    c.optional = optional;
    return c;
}

Schema one_table(std::vector<SchemaColumn> columns) {
    return Schema{{SchemaTable{"items", std::move(columns), {}, std::nullopt}}};
}

// Plans the schema against the catalog and reconciles it in one transaction. The catalog
// moves on only when both succeed.
zorv_core::Result<void, std::string> apply(SqliteFile& db, Catalog& catalog, Schema const& schema) {
    std::uint64_t next_id = 1295;
    auto made = schema::plan("app", catalog.tables, schema, [&] { return TableId{next_id++}; });
    if (!made)
        return zorv_core::make_unexpected(made.error().front());
    Catalog next{made->catalog_tables};
    auto done = db.transaction([&](Sql& sql) -> zorv_core::Result<void, DataError> {
        return tables::reconcile_all(sql, catalog, next, made->store_steps);
    });
    if (!done)
        return zorv_core::make_unexpected(done.error().to_string());
    catalog = std::move(next);
    return {};
}

std::string cells(Sql& sql, CatalogTable const& t) {
    std::string text;
    for (auto const& row : rows(sql, "SELECT " + tables::image(t, "r") + " FROM " + tables::identifier(t.physical) + " AS r ORDER BY id"))
        text += text_of(row[0]) + "\n";
    return text;
}

}

TEST(SchemaChange, KindsChangeAndComeBackWithTheirValues) {
    TempFile file("space.sqlite");
    auto db = database(file.path());
    begin_commit(db, 1, "m");
    Catalog catalog;
    ASSERT_TRUE(apply(db, catalog, one_table({schema_column("name", kind(KindType::Text)), schema_column("count", kind(KindType::Text))})));
    run(db, R"(INSERT INTO "tzz" (c1, c2) VALUES ('a', '1'), ('b', 'x'))");

    struct Step { Schema schema; std::string refusal; std::string cells; };
    Step const steps[] = {
        {one_table({schema_column("name", kind(KindType::Text)), schema_column("count", kind(KindType::Integer))}),
         "Some items rows have count values that aren't whole numbers, like \"x\"; keep count as it was or add a new column instead", ""},
        {one_table({schema_column("name", kind(KindType::Text)), schema_column("count", kind(KindType::Integer), true)}),
         "", ""},  // after the misfit is edited away, below
        {one_table({schema_column("name", kind(KindType::Text)), schema_column("count", kind(KindType::Text), true)}),
         "", "{\"id\":1,\"c1\":\"a\",\"c2\":\"1\",\"c3\":1,\"addedBy\":\"m\"}\n{\"id\":2,\"c1\":\"b\",\"c2\":\"2\",\"c3\":2,\"addedBy\":\"m\"}\n"},
        {one_table({schema_column("name", kind(KindType::Text))}), "",
         "{\"id\":1,\"c1\":\"a\",\"c2\":\"1\",\"c3\":1,\"addedBy\":\"m\"}\n{\"id\":2,\"c1\":\"b\",\"c2\":\"2\",\"c3\":2,\"addedBy\":\"m\"}\n"},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        if (i == 1) {
            run(db, R"(UPDATE "tzz" SET c2 = '2' WHERE c2 = 'x')");
        }
        auto applied = apply(db, catalog, steps[i].schema);
        if (!steps[i].refusal.empty()) {
            ASSERT_FALSE(applied);
            EXPECT_EQ(applied.error(), steps[i].refusal);
            continue;
        }
        ASSERT_TRUE(applied) << applied.error();
        if (!steps[i].cells.empty()) {
            EXPECT_EQ(cells(db, catalog.tables[0]), steps[i].cells);
        }
        EXPECT_EQ(integrity(db), "ok");
    }
    // The integer column c3 is retired, the text column c2 is the column again, count is hidden.
    auto const& t = catalog.tables[0];
    EXPECT_EQ(t.columns[1].physical, "c2");
    EXPECT_TRUE(t.columns[1].hidden);
    EXPECT_EQ(t.retired, (std::vector<RetiredColumn>{{2, "c3", kind(KindType::Integer)}}));
    EXPECT_EQ(t.next, 4u);
    // Writes after the changes are still logged, with every physical column in the image.
    run(db, R"(INSERT INTO "tzz" (c1) VALUES ('c'))");
    auto const last = rows(db, "SELECT after FROM _zorv_row_changes ORDER BY seq DESC LIMIT 1");
    EXPECT_EQ(text_of(last.at(0).at(0)), R"({"id":3,"c1":"c","c2":null,"c3":null,"addedBy":"m"})");
    // The catalog stored with the commit reads back as the same catalog.
    EXPECT_EQ(parse_catalog(catalog_text(catalog)).value(), catalog);
}

// A snapshot's restore: tables made unlogged, rows placed with their own addedBy, then logging.
TEST(SchemaChange, RestoredTablesStartLoggingAfterTheyAreFilled) {
    auto db = database();
    auto t = table(7, "tasks", {column(1, "title", kind(KindType::Text)), column(2, "data", kind(KindType::Json), true)});
    t.access.read = {zorv_data::access::Own{}};
    Catalog const catalog{{t}};
    ASSERT_TRUE(tables::create_unlogged(db, catalog));
    std::string const names[] = {"id", "c1", "c2", "addedBy"};
    SqlValue const row[] = {std::int64_t{4}, std::string("a"), std::string("[1]"), std::string("n")};
    ASSERT_TRUE(db.execute(tables::insert_into("t7", names), row));
    EXPECT_TRUE(rows(db, "SELECT * FROM _zorv_row_changes").empty());
    ASSERT_TRUE(tables::start_logging(db, catalog));
    begin_commit(db, 2, "m");
    run(db, R"(UPDATE "t7" SET c1 = 'b')");
    EXPECT_EQ(text_of(rows(db, "SELECT after FROM _zorv_row_changes").at(0).at(0)),
              R"({"id":4,"c1":"b","c2":[1],"addedBy":"n"})");
    EXPECT_EQ(rows(db, "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 't7'"),
              (Rows{{std::string("_zorv_rule_t7_addedBy")}}));
}
