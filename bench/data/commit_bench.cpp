// Rows written through the change-log triggers, against the same inserts on raw SQLite
// into a table without triggers. The ratio of the two is the cost of logging every row.
#include "data/sqlite/change_log.h"
#include "data/sqlite/file.h"
#include "data/sqlite/tables.h"
#include "data/sqlite/tables/triggers.h"

#include "bench_table.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace {

namespace catalog = zorv_data::catalog;
namespace tables = zorv_data::sqlite::tables;
using zorv_data::driver::SqlValue;

constexpr int rows_per_commit = 100;

// Both benchmarks take their table from here, so they create the same 20 columns.
catalog::CatalogTable bench_table() { return zorv_bench::bench_table(catalog::TableId{1295}, "tzz", 20); }

// These four must agree with the bound values: c1 and c3 are text, c2 and c4 integer. The other 16
// columns are optional and stay out of the insert.
std::vector<std::string> insert_columns() { return {"c1", "c2", "c3", "c4"}; }

void LoggedCommit(benchmark::State& state) {
    auto db = zorv_data::sqlite::SqliteFile::open(":memory:").value();
    auto const t = bench_table();
    // Each step runs only if the one before it succeeded. The table has to exist before
    // log_changes, as SQLite refuses a trigger on a missing table.
    auto const made = zorv_data::sqlite::create_change_log(db)
                          .and_then([&] { return db.execute(tables::create_table(t.physical, t.physical, tables::shapes(t)), {}); })
                          .and_then([&] { return tables::log_changes(db, t); });
    if (!made) {
        state.SkipWithError(made.error().to_string().c_str());
        return;
    }
    auto const columns = insert_columns();
    auto const insert = tables::insert_into(t.physical, columns);
    SqlValue const values[] = {std::string("a"), std::int64_t{1}, std::string("b"), std::int64_t{2}};
    for (auto _ : state) {
        auto done = db.transaction([&](zorv_data::driver::Sql& sql) -> zorv_core::Result<void, zorv_data::DataError> {
            // The inserts must stay between the two updates of _zorv_writing: the first sets the
            // commit and member, the last clears them, all in one transaction.
            ZORV_TRY(sql.execute("UPDATE _zorv_writing SET commit_id = 1, member = 'm'", {}));
            for (int i = 0; i < rows_per_commit; ++i)
                ZORV_TRY(sql.execute(insert, values));
            return sql.execute("UPDATE _zorv_writing SET commit_id = NULL, member = NULL", {});
        });
        benchmark::DoNotOptimize(done);
    }
    // Counting rows, not commits, gives both benchmarks a rate per row: 50 iterations are 5,000
    // items.
    state.SetItemsProcessed(state.iterations() * rows_per_commit);
}

void RawSqliteCommit(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // The same CREATE TABLE text as on the logged side, but without log_changes.
    auto const t = bench_table();
    sqlite3_exec(db, tables::create_table(t.physical, t.physical, tables::shapes(t)).c_str(), nullptr, nullptr, nullptr);
    auto const columns = insert_columns();
    auto const insert = tables::insert_into(t.physical, columns);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr);
    for (auto _ : state) {
        // One transaction for 100 rows, matching the logged side.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < rows_per_commit; ++i) {
            // Parameters count from 1. SQLITE_STATIC spares a copy, which is allowed because a
            // literal outlives the statement.
            sqlite3_bind_text(statement, 1, "a", 1, SQLITE_STATIC);
            sqlite3_bind_int64(statement, 2, 1);
            sqlite3_bind_text(statement, 3, "b", 1, SQLITE_STATIC);
            sqlite3_bind_int64(statement, 4, 2);
            sqlite3_step(statement);
            // A stepped statement must be reset before it can be bound again.
            sqlite3_reset(statement);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Finalize comes first, since sqlite3_close refuses while a statement is open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * rows_per_commit);
}

}

BENCHMARK(RawSqliteCommit);
BENCHMARK(LoggedCommit);
