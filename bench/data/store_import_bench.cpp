// Importing 10,000 rows of four columns into a table through the store (one commit: every
// row checked by the SQL compiler, inserted with its change log, the activity-log entry and
// the search index kept) against raw SQLite inserting the same values into a plain table
// of four columns in one transaction through one prepared statement.
#include "data/store/sqlite_store.h"

#include "bench_table.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace {

namespace catalog = zorv_data::catalog;
namespace json = zorv_core::json;
using namespace zorv_data::store;

// Both benchmarks use this count to build their rows and to report items processed, so their rates
// stay comparable per row.
constexpr int imported_rows = 10'000;

std::string bench_file(std::string const& name) {
    auto path = (std::filesystem::temp_directory_path() / ("zorv-bench-" + name + ".sqlite")).string();
    // The empty suffix removes the database itself. Its -wal and -shm companions must go too, or a
    // new database at this path could meet a stale log. A file that does not exist is no error
    // here.
    for (auto suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
    return path;
}

// Row n = 2 holds "row 2", 2, "imported text 14" and 6. RawSqliteInsertRows computes the same
// values by hand, so a change to one must be made in the other.
std::vector<ImportTable> import_tables() {
    ImportTable table{"bench", "items", {}, {}, false};
    table.rows.reserve(imported_rows);
    for (int n = 0; n < imported_rows; ++n)
        table.rows.push_back(json::Object{}.add("n1", "row " + std::to_string(n)).add("n2", n)
                                 .add("n3", "imported text " + std::to_string(n * 7)).add("n4", n * 3));
    return {table};
}

void StoreImportRows(benchmark::State& state) {
    auto const tables = import_tables();
    zorv_data::audit::Asker const asker{{"m1", "Bench"}, "bench"};
    for (auto _ : state) {
        // Each iteration imports into a newly created table, and the file and schema setup stays
        // off the clock.
        state.PauseTiming();
        auto store = SqliteStore::open_path(bench_file("import")).value();
        Apply make;
        make.catalog = CatalogChange{std::nullopt, {CreateTable{catalog::TableId{1}}},
                                     catalog::Catalog{{zorv_bench::bench_table(catalog::TableId{1}, "t1", 4)}}};
        store->apply(Stamp::make("person:m1", "Make"), make).value();
        state.ResumeTiming();
        auto imported = store->import_rows(Stamp::make("person:m1", "Import").asked_by_member("m1"), asker, tables);
        if (!imported) state.SkipWithError(imported.error().to_string().c_str());
    }
    state.SetItemsProcessed(state.iterations() * imported_rows);
}

void RawSqliteInsertRows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = nullptr;
        sqlite3_open(bench_file("raw-import").c_str(), &db);
        // The journal mode is set before BEGIN because SQLite cannot switch into or out of WAL
        // inside a transaction.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t1(id INTEGER PRIMARY KEY, c1 TEXT, c2 INTEGER, c3 TEXT, c4 INTEGER)",
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        // The id is left out, so SQLite assigns it. Preparing is timed, once per 10,000 rows.
        sqlite3_prepare_v2(db, "INSERT INTO t1(c1, c2, c3, c4) VALUES (?1, ?2, ?3, ?4)", -1, &insert, nullptr);
        for (int n = 0; n < imported_rows; ++n) {
            auto const first = "row " + std::to_string(n);
            auto const third = "imported text " + std::to_string(n * 7);
            // SQLITE_TRANSIENT makes SQLite copy the text, since both strings die at the end of
            // each turn while the statement keeps its bindings across the reset.
            sqlite3_bind_text(insert, 1, first.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, n);
            sqlite3_bind_text(insert, 3, third.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 4, n * 3);
            sqlite3_step(insert);
            // Without the reset, the next turn's binds would be refused as misuse.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // Closing the last connection can checkpoint the log into the database, so it is left
        // untimed. The timer must run again before the loop ends, as the library stops it there.
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * imported_rows);
}

}

BENCHMARK(StoreImportRows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(RawSqliteInsertRows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
