#include "data/sqlite/tables/reconcile.h"

#include "data/sqlite/tables.h"
#include "data/sqlite/tables/triggers.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fixtures;
namespace tables = zorv_data::sqlite::tables;
namespace store = zorv_data::store;
using zorv_data::DataError;
using zorv_data::driver::Sql;
using zorv_data::driver::SqlRows;

namespace {

// Passes every statement on and keeps its text, so a test sees what reconciliation ran.
class Recording final : public Sql {
public:
    explicit Recording(Sql& inner) : m_inner(inner) {}
    zorv_core::Result<void, DataError> execute(std::string_view sql, std::span<SqlValue const> values) override {
        statements.emplace_back(sql);
        return m_inner.execute(sql, values);
    }
    zorv_core::Result<SqlRows, DataError> query(std::string_view sql, std::span<SqlValue const> values) override {
        statements.emplace_back(sql);
        return m_inner.query(sql, values);
    }
    zorv_core::Result<SqlRows, DataError> query_at_most(std::string_view sql, std::span<SqlValue const> values,
                                                        std::size_t most) override {
        statements.emplace_back(sql);
        return m_inner.query_at_most(sql, values, most);
    }
    std::vector<std::string> statements;

private:
    Sql& m_inner;
};

enum class Path { Nothing, TriggersOnly, InPlace, Rebuild, Create };

Path path_of(std::vector<std::string> const& statements) {
    auto any = [&](std::string_view start) {
        return std::any_of(statements.begin(), statements.end(), [&](auto const& s) { return s.starts_with(start); });
    };
    if (any(R"(INSERT INTO "_zorv_rebuild")"))
        return Path::Rebuild;
    if (any("ALTER TABLE"))
        return Path::InPlace;
    if (any("CREATE TABLE"))
        return Path::Create;
    if (any("CREATE TRIGGER"))
        return Path::TriggersOnly;
    return Path::Nothing;
}

// Every row of the table as its logged image, one a line.
std::string data_of(Sql& sql, CatalogTable const& table) {
    std::string text;
    for (auto const& row : rows(sql, "SELECT " + tables::image(table, "r") + " FROM " + tables::identifier(table.physical) + " AS r ORDER BY id"))
        text += text_of(row[0]) + "\n";
    return text;
}

std::string columns_of(Sql& sql, std::string const& physical) {
    std::string text;
    for (auto const& row : rows(sql, "SELECT name FROM pragma_table_info('" + physical + "')"))
        text += (text.empty() ? "" : ",") + text_of(row[0]);
    return text;
}

std::string schema_of(Sql& sql) {
    std::string text;
    for (auto const& row : rows(sql, "SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_schema ORDER BY name"))
        text += text_of(row[0]) + "\n";
    return text;
}

CatalogTable notes(std::vector<CatalogColumn> columns) { return table(1295, "notes", std::move(columns)); }

CatalogColumn text_column(ColumnId id, std::string name, bool optional = false) {
    return column(id, std::move(name), kind(KindType::Text), optional);
}

struct Scenario {
    std::string name;
    Catalog old_catalog;
    std::vector<std::string> seed;  // statements run on the old tables
    Catalog new_catalog;
    std::vector<store::Step> steps;
    // Accepted: the path, the columns of tzz and its rows afterwards. Refused: the words.
    Path path = Path::Nothing;
    std::string columns;
    std::string data;
    std::string refusal;
};

CatalogTable with(CatalogTable t, std::function<void(CatalogTable&)> change) {
    change(t);
    return t;
}

std::vector<Scenario> scenarios() {
    auto const base = notes({text_column(1, "title")});
    auto const seeded = std::vector<std::string>{R"(INSERT INTO "tzz" (c1) VALUES ('a'), ('b'))"};
    auto const id = TableId{1295};
    std::vector<Scenario> list;

    list.push_back({"a new table is created with its triggers", {}, {}, Catalog{{base}}, {store::CreateTable{id}},
                    Path::Create, "id,c1,addedBy", "", ""});
    list.push_back({"a rename changes only the triggers", Catalog{{base}}, seeded,
                    Catalog{{with(base, [](auto& t) { t.name = "Notes"; t.columns[0].name = "Title"; t.access.write = zorv_data::access::Functions{}; })}},
                    {store::RenameTable{"notes", "Notes", id}}, Path::TriggersOnly, "id,c1,addedBy",
                    "{\"id\":1,\"c1\":\"a\",\"addedBy\":\"m\"}\n{\"id\":2,\"c1\":\"b\",\"addedBy\":\"m\"}\n", ""});
    list.push_back({"an optional boolean is added in place", Catalog{{base}}, seeded,
                    Catalog{{with(base, [](auto& t) { t.columns.push_back(column(2, "done", kind(KindType::Boolean), true)); t.next = 3; })}},
                    {store::AddColumn{id, 2}}, Path::InPlace, "id,c1,addedBy,c2",
                    "{\"id\":1,\"c1\":\"a\",\"c2\":null,\"addedBy\":\"m\"}\n{\"id\":2,\"c1\":\"b\",\"c2\":null,\"addedBy\":\"m\"}\n", ""});
    list.push_back({"a required column with a constant default is added in place", Catalog{{base}}, seeded,
                    Catalog{{with(base, [](auto& t) { t.columns.push_back(column(2, "size", kind(KindType::Integer), false, value_default(3))); t.next = 3; })}},
                    {store::AddColumn{id, 2}}, Path::InPlace, "id,c1,addedBy,c2",
                    "{\"id\":1,\"c1\":\"a\",\"c2\":3,\"addedBy\":\"m\"}\n{\"id\":2,\"c1\":\"b\",\"c2\":3,\"addedBy\":\"m\"}\n", ""});
    list.push_back({"a required column without a default on an empty table rebuilds", Catalog{{base}}, {},
                    Catalog{{with(base, [](auto& t) { t.columns.push_back(text_column(2, "due")); t.next = 3; })}},
                    {store::AddColumn{id, 2}}, Path::Rebuild, "id,c1,c2,addedBy", "", ""});
    list.push_back({"a required column without a default on a table with rows is refused", Catalog{{base}}, seeded,
                    Catalog{{with(base, [](auto& t) { t.columns.push_back(text_column(2, "due")); t.next = 3; })}},
                    {store::AddColumn{id, 2}}, Path::Nothing, "", "",
                    "notes already has rows, so the new column due needs .default(...) or .optional()"});
    list.push_back({"making a column required with a default fills its NULL cells",
                    Catalog{{notes({text_column(1, "title", true)})}},
                    {R"(INSERT INTO "tzz" (c1) VALUES ('a'), (NULL))"},
                    Catalog{{with(base, [](auto& t) { t.columns[0].default_value = value_default("none"); })}},
                    {store::ChangeColumn{id, 1}}, Path::Rebuild, "id,c1,addedBy",
                    "{\"id\":1,\"c1\":\"a\",\"addedBy\":\"m\"}\n{\"id\":2,\"c1\":\"none\",\"addedBy\":\"m\"}\n", ""});
    list.push_back({"making a column required without a default, over NULL cells, is worded",
                    Catalog{{notes({text_column(1, "title", true)})}},
                    {R"(INSERT INTO "tzz" (c1) VALUES (NULL))"}, Catalog{{base}}, {store::ChangeColumn{id, 1}},
                    Path::Nothing, "", "", "Some notes rows have no title; make it optional or give it a default"});
    list.push_back({"hiding a column rebuilds it as nullable", Catalog{{base}}, seeded,
                    Catalog{{with(base, [](auto& t) { t.columns[0].hidden = true; })}}, {store::HideColumn{id, 1}},
                    Path::Rebuild, "id,c1,addedBy",
                    "{\"id\":1,\"c1\":\"a\",\"addedBy\":\"m\"}\n{\"id\":2,\"c1\":\"b\",\"addedBy\":\"m\"}\n", ""});

    auto const counted = notes({text_column(1, "count")});
    auto const as_integer = with(counted, [](auto& t) {
        t.columns[0].physical = "c2";
        t.columns[0].kind = kind(KindType::Integer);
        t.retired.push_back({1, "c1", kind(KindType::Text)});
        t.next = 3;
    });
    auto const to_integer = store::ChangeKind{"c1", "c2", kind(KindType::Text), kind(KindType::Integer), id, 1};
    list.push_back({"a text column with a misfit can't become integer", Catalog{{counted}},
                    {R"(INSERT INTO "tzz" (c1) VALUES ('1'), ('2'), ('x'))"}, Catalog{{as_integer}}, {to_integer},
                    Path::Nothing, "", "",
                    "Some notes rows have count values that aren't whole numbers, like \"x\"; keep count as it was or add a new column instead"});
    list.push_back({"a text column becomes integer and keeps the old cells retired", Catalog{{counted}},
                    {R"(INSERT INTO "tzz" (c1) VALUES ('1'), (' 2'))"}, Catalog{{as_integer}}, {to_integer},
                    Path::Rebuild, "id,c2,c1,addedBy",
                    "{\"id\":1,\"c2\":1,\"c1\":\"1\",\"addedBy\":\"m\"}\n{\"id\":2,\"c2\":2,\"c1\":\" 2\",\"addedBy\":\"m\"}\n", ""});
    // Both steps fill c2; the second one's conversion is the one that stays.
    auto const moved = with(as_integer, [](auto& t) { t.columns[0].kind = kind(KindType::Text); });
    list.push_back({"of two kind changes into one column the later wins", Catalog{{counted}},
                    {R"(INSERT INTO "tzz" (c1) VALUES ('x'))"}, Catalog{{moved}},
                    {store::ChangeKind{"c1", "c2", kind(KindType::Text), kind(KindType::Json), id, 1},
                     store::ChangeKind{"c1", "c2", kind(KindType::Text), kind(KindType::Text), id, 1}},
                    Path::Rebuild, "id,c2,c1,addedBy", "{\"id\":1,\"c2\":\"x\",\"c1\":\"x\",\"addedBy\":\"m\"}\n", ""});
    // Back to text: the retired c1 is taken up again and filled from c2, not from its old cells.
    auto const back_to_text = with(as_integer, [](auto& t) {
        t.columns[0].physical = "c1";
        t.columns[0].kind = kind(KindType::Text);
        t.retired = {{1, "c2", kind(KindType::Integer)}};
    });
    list.push_back({"a return to an earlier kind refills the retired column", Catalog{{as_integer}},
                    {R"(INSERT INTO "tzz" (c2, c1) VALUES (5, 'stale'))"}, Catalog{{back_to_text}},
                    {store::ChangeKind{"c2", "c1", kind(KindType::Integer), kind(KindType::Text), id, 1}},
                    Path::Rebuild, "id,c1,c2,addedBy", "{\"id\":1,\"c1\":\"5\",\"c2\":5,\"addedBy\":\"m\"}\n", ""});
    list.push_back({"an unchanged table runs nothing", Catalog{{base}}, seeded, Catalog{{base}}, {}, Path::Nothing,
                    "id,c1,addedBy", "{\"id\":1,\"c1\":\"a\",\"addedBy\":\"m\"}\n{\"id\":2,\"c1\":\"b\",\"addedBy\":\"m\"}\n", ""});
    list.push_back({"dropping a column outright fails", Catalog{{notes({text_column(1, "title"), text_column(2, "body")})}}, {},
                    Catalog{{base}}, {}, Path::Nothing, "", "",
                    "a catalog change can't leave out the column c2 of notes; a column that leaves schema.ts is hidden"});
    list.push_back({"dropping a table fails", Catalog{{base}}, {}, Catalog{}, {}, Path::Nothing, "", "",
                    "a catalog change can't leave out the table notes; a table that leaves schema.ts is hidden"});
    list.push_back({"a refused kind pair is worded", Catalog{{notes({column(1, "due", kind(KindType::Date))})}}, {},
                    Catalog{{with(notes({column(1, "due", kind(KindType::Datetime))}), [](auto& t) {
                        t.columns[0].physical = "c2";
                        t.retired.push_back({1, "c1", kind(KindType::Date)});
                        t.next = 3;
                    })}},
                    {store::ChangeKind{"c1", "c2", kind(KindType::Date), kind(KindType::Datetime), id, 1}}, Path::Nothing, "", "",
                    "due in notes can't change from date to datetime; keep it as it was, or add a new column for the new values"});
    return list;
}

}

TEST(Reconcile, Scenarios) {
    for (auto const& s : scenarios()) {
        SCOPED_TRACE(s.name);
        TempFile file("space.sqlite");
        auto db = database(file.path());
        begin_commit(db, 1, "m");
        ASSERT_TRUE(tables::reconcile_all(db, Catalog{}, s.old_catalog, {}));
        for (auto const& statement : s.seed)
            run(db, statement);
        auto const schema_before = schema_of(db);
        auto const rows_before = rows(db, "SELECT count(*) FROM _zorv_row_changes");

        std::vector<std::string> statements;
        auto result = db.transaction([&](Sql& sql) -> zorv_core::Result<void, DataError> {
            Recording recording(sql);
            auto done = tables::reconcile_all(recording, s.old_catalog, s.new_catalog, s.steps);
            statements = recording.statements;
            return done;
        });
        if (!s.refusal.empty()) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().to_string(), s.refusal);
            EXPECT_EQ(schema_of(db), schema_before);  // rolled back
        } else {
            ASSERT_TRUE(result) << result.error().to_string();
            EXPECT_EQ(path_of(statements), s.path);
            EXPECT_EQ(columns_of(db, "tzz"), s.columns);
            EXPECT_EQ(data_of(db, s.new_catalog.tables.at(0)), s.data);
            // The copy of a rebuild is not logged: triggers were down while it ran.
            EXPECT_EQ(rows(db, "SELECT count(*) FROM _zorv_row_changes"), rows_before);
            EXPECT_EQ(rows(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger'"), (Rows{{std::int64_t{3}}}));
        }
        EXPECT_EQ(integrity(db), "ok");
    }
}

TEST(Reconcile, InPlaceColumnsCarryTheirWholeDefinition) {
    auto db = database();
    begin_commit(db, 1, "m");
    auto const old_table = notes({text_column(1, "title")});
    auto new_table = old_table;
    new_table.columns.push_back(column(2, "done", kind(KindType::Boolean), true));
    new_table.next = 3;
    ASSERT_TRUE(tables::reconcile_all(db, Catalog{}, Catalog{{old_table}}, {}));
    Recording recording(db);
    store::Step const steps[] = {store::AddColumn{TableId{1295}, 2}};
    ASSERT_TRUE(tables::reconcile_all(recording, Catalog{{old_table}}, Catalog{{new_table}}, steps));
    EXPECT_NE(std::find(recording.statements.begin(), recording.statements.end(),
                        R"(ALTER TABLE "tzz" ADD COLUMN "c2" INTEGER CONSTRAINT "tzz.c2" CHECK ("c2" IN (0, 1)))"),
              recording.statements.end());
    auto refused = db.execute(R"(INSERT INTO "tzz" (c1, c2) VALUES ('a', 2))", {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(), "CHECK constraint failed: tzz.c2");
}

TEST(Reconcile, NowDefaultRebuildsAndStampsExistingRows) {
    auto db = database();
    begin_commit(db, 1, "m");
    auto const old_table = notes({text_column(1, "title")});
    auto new_table = old_table;
    new_table.columns.push_back(column(2, "at", kind(KindType::Datetime), false, DefaultNow{}));
    new_table.next = 3;
    ASSERT_TRUE(tables::reconcile_all(db, Catalog{}, Catalog{{old_table}}, {}));
    run(db, R"(INSERT INTO "tzz" (c1) VALUES ('a'))");
    Recording recording(db);
    store::Step const steps[] = {store::AddColumn{TableId{1295}, 2}};
    ASSERT_TRUE(tables::reconcile_all(recording, Catalog{{old_table}}, Catalog{{new_table}}, steps));
    EXPECT_EQ(path_of(recording.statements), Path::Rebuild);
    EXPECT_EQ(rows(db, R"(SELECT c2 GLOB '????-??-??T??:??:??.???Z' FROM "tzz")"), (Rows{{std::int64_t{1}}}));
    EXPECT_EQ(integrity(db), "ok");
}

TEST(Reconcile, RuleIndexesSurviveARebuild) {
    auto db = database();
    begin_commit(db, 1, "m");
    auto old_table = notes({text_column(1, "title", true)});
    old_table.access.read = {zorv_data::access::Own{}};
    auto new_table = old_table;
    new_table.columns[0].optional = false;
    new_table.columns[0].default_value = value_default("");
    ASSERT_TRUE(tables::reconcile_all(db, Catalog{}, Catalog{{old_table}}, {}));
    ASSERT_TRUE(tables::reconcile_all(db, Catalog{{old_table}}, Catalog{{new_table}}, {}));
    EXPECT_EQ(rows(db, "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'tzz'"),
              (Rows{{std::string("_zorv_rule_tzz_addedBy")}}));
}

// The widest table: 98 columns and retired columns, within the connection's limits of 100
// columns and 32 function arguments, through creation, logged writes and a rebuild.
TEST(Reconcile, TheWidestTableStaysWithinSqlitesLimits) {
    auto db = database();
    begin_commit(db, 1, "m");
    std::vector<CatalogColumn> columns;
    for (ColumnId id = 1; id <= 97; ++id)
        columns.push_back(column(id, "n" + std::to_string(id), kind(id == 1 ? KindType::Text : KindType::Json), true));
    auto const old_table = table(1295, "wide", columns);
    ASSERT_TRUE(tables::reconcile_all(db, Catalog{}, Catalog{{old_table}}, {}));
    run(db, R"(INSERT INTO "tzz" (c1, c97) VALUES ('7', '{"a":1}'))");
    run(db, R"(UPDATE "tzz" SET c96 = '[]')");

    auto new_table = old_table;
    new_table.columns[0].physical = "c98";
    new_table.columns[0].kind = kind(KindType::Integer);
    new_table.retired.push_back({1, "c1", kind(KindType::Text)});
    new_table.next = 99;
    store::Step const steps[] = {store::ChangeKind{"c1", "c98", kind(KindType::Text), kind(KindType::Integer), TableId{1295}, 1}};
    auto done = tables::reconcile_all(db, Catalog{{old_table}}, Catalog{{new_table}}, steps);
    ASSERT_TRUE(done) << done.error().to_string();
    run(db, R"(UPDATE "tzz" SET c98 = c98 + 1)");
    auto const image = rows(db, "SELECT after FROM _zorv_row_changes ORDER BY seq DESC LIMIT 1");
    auto const text = text_of(image.at(0).at(0));
    EXPECT_TRUE(text.starts_with(R"({"id":1,"c98":8,"c2":null,)")) << text;
    EXPECT_TRUE(text.ends_with(R"("c96":[],"c97":{"a":1},"c1":"7","addedBy":"m"})")) << text;
    EXPECT_EQ(integrity(db), "ok");
}
