// A small space for the SQL compiler's tests: four tables under different row rules,
// made by the catalog's physical-table code, with rows of three members, so that the
// rendered SQL runs on real SQLite.
#pragma once

#include "fixtures.h"

#include "data/search/upkeep.h"
#include "data/sql/catalog.h"
#include "data/sql/plan.h"
#include "data/sqlite/tables.h"
#include "data/sql/lower.h"
#include "data/sql/render.h"
#include "data/view.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace sql_fixture {

using namespace fixtures;
namespace sql = zorv_data::sql;
using zorv_core::json::Value;

// tasks: members read and change their own rows; notes: everyone; docs: the role
// editor; items: members of the item's team (through teams, written by functions).
inline Catalog space_catalog() {
    auto tasks = table(1, "tasks", {column(1, "title", kind(KindType::Text)), column(2, "done", kind(KindType::Boolean)),
                                    column(3, "dueOn", kind(KindType::Date), true), column(4, "points", kind(KindType::Integer), true)});
    tasks.columns[0].searchable = true;
    tasks.access.read = {zorv_data::access::Own{}};
    tasks.access.write = zorv_data::access::Members{{zorv_data::access::Own{}}};
    auto notes = table(2, "notes", {column(1, "body", kind(KindType::Text)), column(2, "taskId", kind(KindType::Integer), true)});
    notes.columns[0].searchable = true;
    auto docs = table(3, "docs", {column(1, "name", kind(KindType::Text))});
    docs.access.read = {zorv_data::access::Role{"editor"}};
    docs.access.write = zorv_data::access::Members{{zorv_data::access::Role{"editor"}}};
    auto teams = table(4, "teams", {column(1, "member", kind(KindType::Text)), column(2, "team", kind(KindType::Text))});
    teams.access.write = zorv_data::access::Functions{};
    auto items = table(5, "items", {column(1, "label", kind(KindType::Text)), column(2, "team", kind(KindType::Text))});
    items.access.read = {zorv_data::access::Through{"teams", "team"}};
    return Catalog{{tasks, notes, docs, teams, items}};
}

// Full-text indexes of the tasks' titles and the notes' bodies, filled from the rows.
inline void index_all(SqliteFile& db, Catalog const& catalog) {
    auto kept = zorv_data::search::keep_indexes(db, {}, catalog.tables);
    EXPECT_TRUE(kept) << kept.error().to_string();
}

struct Space {
    Catalog catalog = space_catalog();
    zorv_data::view::AppView view{"app", catalog.tables, {}};
    sql::ViewCatalog sql_catalog{view};
    SqliteFile db = database();

    Space() {
        auto made = zorv_data::sqlite::tables::create_unlogged(db, catalog);
        EXPECT_TRUE(made) << made.error().to_string();
        run(db, "CREATE TABLE _zorv_roles (member TEXT NOT NULL, role TEXT NOT NULL, PRIMARY KEY (member, role))");
        run(db, "INSERT INTO _zorv_roles VALUES ('m2', 'editor'), ('m3', '*')");
        run(db, "INSERT INTO t1 (c1, c2, c3, c4, addedBy) VALUES ('a1', 0, '2026-01-01', 1, 'm1'), "
                "('a2', 1, NULL, 2, 'm1'), ('b1', 0, '2026-02-01', 3, 'm2'), ('c1', 1, NULL, NULL, 'm3')");
        run(db, "INSERT INTO t2 (c1, c2, addedBy) VALUES ('n1', 1, 'm1'), ('n2', 3, 'm2')");
        run(db, "INSERT INTO t3 (c1, addedBy) VALUES ('d1', 'm2'), ('d2', 'm3')");
        run(db, "INSERT INTO t4 (c1, c2, addedBy) VALUES ('m1', 'red', 'm1'), ('m2', 'blue', 'm1'), ('m3', 'red', 'm1')");
        run(db, "INSERT INTO t5 (c1, c2, addedBy) VALUES ('i1', 'red', 'm1'), ('i2', 'blue', 'm2'), ('i3', 'green', 'm3')");
        index_all(db, catalog);
    }
};

inline SqlValue sql_value(Value const& v) {
    return std::visit(
        [](auto const& x) -> SqlValue {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                return nullptr;
            else if constexpr (std::is_same_v<T, bool>)
                return std::int64_t{x ? 1 : 0};
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return x;
            else if constexpr (std::is_same_v<T, std::uint64_t>)
                return static_cast<std::int64_t>(x);
            else if constexpr (std::is_same_v<T, double>)
                return x;
            else if constexpr (std::is_same_v<T, std::string>)
                return x;
            else
                return zorv_core::json::compact(Value(x));
        },
        v.data);
}

inline sql::Plan planned(sql::Catalog const& catalog, std::string const& text) {
    auto p = sql::plan(catalog, sql::Template::from_sql(text));
    EXPECT_TRUE(p) << text << ": " << (p ? "" : sql::to_data_error(p.error()).to_string());
    return p ? *p : sql::Plan{};
}

// The rows a member reads with `text` (its "?" taking `values`), run on the space.
inline Rows read_as(Space& space, std::string const& member, std::string const& text, std::vector<Value> values = {}) {
    auto p = planned(space.sql_catalog, text);
    auto statement = p.statement(values, member);
    EXPECT_TRUE(statement);
    if (!statement)
        return {};
    std::vector<SqlValue> bound;
    for (auto const& v : statement->values)
        bound.push_back(sql_value(v));
    auto rows = space.db.query(statement->sql, bound);
    EXPECT_TRUE(rows) << statement->sql << ": " << (rows ? "" : rows.error().to_string());
    return rows ? rows->rows : Rows{};
}

// The messages of a refusal, or nothing when the text plans.
inline std::string refusal(sql::Catalog const& catalog, std::string const& text) {
    auto p = sql::plan(catalog, sql::Template::from_sql(text));
    return p ? std::string("<planned>") : sql::to_data_error(p.error()).to_string();
}


// The reference of the narrowing tests: a second space that holds only the rows a
// member may reach, copied with plain SQL written apart from the compiler.
// Copies the rows `member` may read (or change, for writes) into a fresh space.
inline SqliteFile reference(Space& space, std::string const& member) {
    auto ref = database();
    auto made = zorv_data::sqlite::tables::create_unlogged(ref, space.catalog);
    EXPECT_TRUE(made);
    auto copy = [&](char const* table, std::string const& where) {
        auto rows = space.db.query("SELECT * FROM " + std::string(table) + " WHERE " + where, {});
        EXPECT_TRUE(rows) << rows.error().to_string();
        for (auto const& row : rows->rows) {
            std::string marks;
            for (std::size_t i = 0; i < row.size(); ++i)
                marks += (i ? ", ?" : "?") + std::to_string(i + 1);
            auto done = ref.execute("INSERT INTO " + std::string(table) + " VALUES (" + marks + ")", row);
            EXPECT_TRUE(done) << done.error().to_string();
        }
    };
    auto const m = "'" + member + "'";
    copy("t1", "addedBy = " + m);
    copy("t2", "1");
    copy("t3", "EXISTS (SELECT 1 FROM _zorv_roles WHERE member = " + m + " AND role IN ('editor', '*'))");
    copy("t4", "1");
    copy("t5", "c2 IN (SELECT c2 FROM t4 WHERE c1 = " + m + ")");
    index_all(ref, space.catalog);
    return ref;
}

// Rows as comparable texts, in order, since a query without ORDER BY has none.
inline std::vector<std::string> sorted(Rows const& rows) {
    std::vector<std::string> out;
    for (auto const& row : rows) {
        std::string line;
        for (auto const& v : row)
            line += std::visit(
                [](auto const& x) -> std::string {
                    using T = std::decay_t<decltype(x)>;
                    if constexpr (std::is_same_v<T, std::nullptr_t>)
                        return "null|";
                    else if constexpr (std::is_same_v<T, std::string>)
                        return "'" + x + "'|";
                    else if constexpr (std::is_same_v<T, zorv_data::driver::Blob>)
                        return "blob|";
                    else
                        return std::to_string(x) + "|";
                },
                v);
        out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The first column of each row as text, in the rows' order.
inline std::vector<std::string> texts(Rows const& rows) {
    std::vector<std::string> out;
    for (auto const& r : rows)
        out.push_back(text_of(r.at(0)));
    return out;
}

// The statement rendered bare, as it would read a space that holds only the member's rows.
inline std::string bare(Space& space, std::string const& text) {
    auto lowered = sql::lower::lower(space.sql_catalog, text);
    EXPECT_TRUE(lowered);
    return lowered ? sql::statement(lowered->statement, true, 99).sql : "";
}


}
