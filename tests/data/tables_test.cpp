#include "data/sqlite/tables.h"

#include "fixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;
namespace tables = zorv_data::sqlite::tables;
namespace json = zorv_core::json;

TEST(PhysicalTables, QuotesEveryName) {
    EXPECT_EQ(tables::identifier("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(tables::literal("it's"), "'it''s'");
    std::string const columns[] = {"a", "b", "c"};
    EXPECT_EQ(tables::insert_into("t", columns), R"(INSERT INTO "t" ("a", "b", "c") VALUES (?1, ?2, ?3))");
}

TEST(PhysicalTables, DefaultsAsSql) {
    struct Case { KindType kind; ColumnDefault fallback; std::string_view sql; };
    Case const cases[] = {
        {KindType::Date, DefaultNow{}, "(date('now'))"},
        {KindType::Datetime, DefaultNow{}, "(strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))"},
        {KindType::Text, DefaultNow{}, "(strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))"},
        {KindType::Json, value_default("x"), R"('"x"')"},  // a JSON string keeps its quotes
        {KindType::Json, value_default(nullptr), "'null'"},
        {KindType::File, value_default(json::Object{}.add("hash", "it's")), R"('{"hash":"it''s"}')"},
        {KindType::Text, value_default("it's"), "'it''s'"},
        {KindType::Text, value_default(nullptr), "NULL"},
        {KindType::Boolean, value_default(false), "0"},
        {KindType::Boolean, value_default(true), "1"},
        {KindType::Money, value_default(-250), "-250"},
        {KindType::Real, value_default(0.5), "0.5"},
        {KindType::Text, value_default(json::Array{1, 2}), "'[1,2]'"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(tables::default_value(kind(c.kind), c.fallback), c.sql);
    }
}

TEST(PhysicalTables, CreatesTheExampleTable) {
    auto t = table(7, "t", {column(1, "a", kind(KindType::Text), false, value_default("")),
                            column(2, "b", kind(KindType::Datetime), true),
                            column(3, "c", kind(KindType::Boolean), false, value_default(true))});
    t.retired.push_back({9, "c4", kind(KindType::Color)});
    auto const shapes = tables::shapes(t);
    EXPECT_EQ(tables::create_table("t7", "t7", shapes),
              R"(CREATE TABLE "t7" ("id" INTEGER PRIMARY KEY, "c1" TEXT NOT NULL DEFAULT '', )"
              R"("c2" TEXT CONSTRAINT "t7.c2" CHECK ("c2" IS NULL OR (datetime("c2") IS NOT NULL AND "c2" GLOB )"
              R"('????-??-??T[0-9][0-9]:[0-9][0-9]*' AND )" R"(strftime('%Y-%m-%d', julianday(substr("c2", 1, 10))) IS substr("c2", 1, 10))), )"
              R"("c3" INTEGER NOT NULL DEFAULT 1 CONSTRAINT "t7.c3" CHECK ("c3" IN (0, 1)), )"
              R"("c4" TEXT CONSTRAINT "t7.c4" CHECK (length("c4") = 7 AND "c4" GLOB '#*' AND substr("c4", 2) NOT GLOB '*[^0-9A-F]*'), )"
              R"("addedBy" TEXT) STRICT)");
    // A rebuilt table's constraints carry the real name from the start.
    EXPECT_NE(tables::create_table("_zorv_rebuild", "t7", shapes).find(R"(CONSTRAINT "t7.c3")"), std::string::npos);
}

TEST(PhysicalTables, ShapesFollowFlags) {
    auto hidden = column(1, "a", kind(KindType::Integer));
    hidden.hidden = true;
    auto t = table(1, "t", {hidden, column(2, "b", ColumnKind::money("JPY"), false, value_default(100))});
    auto const shapes = tables::shapes(t);
    EXPECT_FALSE(shapes[0].shape.not_null);  // a hidden column is nullable whatever it declares
    EXPECT_EQ(tables::column_definition("t1", "c2", shapes[1].shape), R"("c2" INTEGER NOT NULL DEFAULT 100)");
    EXPECT_EQ(tables::create_table("t1", "t1", {}), R"(CREATE TABLE "t1" ("id" INTEGER PRIMARY KEY, "addedBy" TEXT) STRICT)");
}

// Each kind's constraint on real SQLite: a value goes in or is refused by its CHECK.
TEST(PhysicalTables, ChecksAcceptAndRefusePerKind) {
    struct Case { KindType kind; bool optional; std::string_view value; bool accepted; };
    Case const cases[] = {
        {KindType::Boolean, false, "1", true},
        {KindType::Boolean, false, "2", false},
        {KindType::Boolean, true, "NULL", true},  // an optional boolean still checks, and takes NULL
        {KindType::Date, false, "'2026-02-28'", true},
        {KindType::Date, false, "'2026-02-30'", false},  // no such day, though date() gives it back
        {KindType::Date, false, "'2028-02-29'", true},
        {KindType::Date, false, "'2026-04-31'", false},
        {KindType::Date, false, "'2026-2-28'", false},
        {KindType::Date, false, "'2026-02-28T10:00'", false},
        {KindType::Datetime, false, "'2026-12-01T09:30:00Z'", true},
        {KindType::Datetime, false, "'2026-12-01T09:30'", true},
        {KindType::Datetime, false, "'2026-12-01T09:30:00.123Z'", true},
        {KindType::Datetime, false, "'2026-12-01 09:30:00'", false},  // no T
        {KindType::Datetime, false, "'2026-02-31T09:30:00Z'", false},  // likewise
        {KindType::Datetime, false, "'2026-12-01T9:30:00Z'", false},
        {KindType::Datetime, false, "'2026-12-01'", false},
        {KindType::Datetime, true, "NULL", true},
        {KindType::Json, false, "'[1,2]'", true},
        {KindType::Json, false, "'[1,'", false},
        {KindType::Json, true, "NULL", true},  // json_valid(NULL) is 0, so the check is wrapped
        {KindType::File, false, R"('{"hash":"ab","name":"x"}')", true},
        {KindType::File, false, R"('{"hash":1}')", false},
        {KindType::File, false, R"('{"name":"x"}')", false},  // no hash: refused, not NULL-passed
        {KindType::File, false, R"('"x"')", false},
        {KindType::File, true, "NULL", true},
        {KindType::Color, false, "'#2160E8'", true},
        {KindType::Color, false, "'#2160e8'", false},
        {KindType::Color, false, "'#2160E'", false},
        {KindType::Color, false, "'x2160E8'", false},
        {KindType::Integer, false, "'12'", true},  // STRICT turns text that is a number into one
        {KindType::Integer, false, "'x'", false},
        {KindType::Money, false, "1.5", false},
        {KindType::Real, false, "3", true},
        {KindType::Text, false, "3", true},
        {KindType::Text, false, "NULL", false},
    };
    auto db = database();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto const& c = cases[i];
        SCOPED_TRACE(std::string(zorv_data::catalog::kind_names[static_cast<std::size_t>(c.kind)]) + " " + std::string(c.value));
        auto t = table(100 + i, "t", {column(1, "a", kind(c.kind), c.optional)});
        run(db, tables::create_table(t.physical, t.physical, tables::shapes(t)));
        auto inserted = db.execute("INSERT INTO " + tables::identifier(t.physical) + " (c1) VALUES (" + std::string(c.value) + ")", {});
        EXPECT_EQ(inserted.has_value(), c.accepted) << (inserted ? "" : inserted.error().to_string());
        if (!inserted && tables::check_expression(c.kind, "x")) {
            EXPECT_NE(inserted.error().to_string().find("CHECK constraint failed: " + t.physical + ".c1"), std::string::npos);
        }
    }
    EXPECT_EQ(integrity(db), "ok");
}

TEST(PhysicalTables, NowDefaultsFillTheTimeOfTheInsert) {
    auto db = database();
    auto t = table(1, "t", {column(1, "d", kind(KindType::Date), false, DefaultNow{}),
                            column(2, "m", kind(KindType::Datetime), false, DefaultNow{})});
    run(db, tables::create_table(t.physical, t.physical, tables::shapes(t)));
    run(db, R"(INSERT INTO "t1" DEFAULT VALUES)");
    auto found = rows(db, R"(SELECT c1 = date('now'), c2 GLOB '????-??-??T??:??:??.???Z', c2 <= strftime('%Y-%m-%dT%H:%M:%fZ', 'now') FROM "t1")");
    EXPECT_EQ(found, (Rows{{std::int64_t{1}, std::int64_t{1}, std::int64_t{1}}}));
}

TEST(PhysicalTables, CreatesACatalogUnloggedAndStopsAtTheFirstFailure) {
    TempFile file("space.sqlite");
    auto db = database(file.path());
    Catalog catalog{{table(1, "a", {column(1, "x", kind(KindType::Text))}), table(2, "b", {}), table(1, "again", {})}};
    auto made = tables::create_unlogged(db, catalog);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().to_string(), "table \"t1\" already exists");
    auto names = rows(db, "SELECT name FROM sqlite_schema WHERE name GLOB 't*' ORDER BY name");
    EXPECT_EQ(names, (Rows{{std::string("t1")}, {std::string("t2")}}));
    EXPECT_TRUE(rows(db, "SELECT name FROM sqlite_schema WHERE type = 'trigger'").empty());
    EXPECT_EQ(integrity(db), "ok");
}
