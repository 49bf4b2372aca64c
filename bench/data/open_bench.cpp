// Opening a 100 MB space: the store's open, which first runs SQLite's quick check of every
// page, against plain SQLite opening the same file and reading one row, and against the
// quick check alone. The check's share of the open is the figure to watch.
#include "data/store/sqlite_store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace store = zorv_data::store;

std::filesystem::path temp(std::string const& name) {
    return std::filesystem::temp_directory_path() / ("zorv-bench-" + std::to_string(getpid()) + "-" + name);
}

bool run(sqlite3* db, std::string const& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

// A store file whose change log holds about 100 MB of row images.
std::filesystem::path const& big_file() {
    static std::filesystem::path const path = [] {
        auto const file = temp("open.sqlite");
        for (auto const* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file.string() + suffix);
        (void)store::SqliteStore::open_path(file.string()).value();
        sqlite3* db = nullptr;
        sqlite3_open(file.string().c_str(), &db);
        bool const made =
            run(db, "BEGIN") &&
            run(db, "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 100000) "
                    "INSERT INTO _zorv_row_changes (commit_id, tbl, row, op, after) SELECT 1, '1', n, 'insert', "
                    "'{\"c1\":\"' || hex(randomblob(500)) || '\"}' FROM s") &&
            run(db, "COMMIT") && run(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        sqlite3_close(db);
        if (!made)
            std::abort();
        return file;
    }();
    return path;
}

void StoreOpen(benchmark::State& state) {
    auto const file = big_file().string();
    for (auto _ : state) {
        auto opened = store::SqliteStore::open_path(file);
        if (!opened)
            state.SkipWithError(opened.error().to_string().c_str());
        benchmark::DoNotOptimize(opened);
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(big_file())) / 1e6;
}

void SqliteOpenAndReadOneRow(benchmark::State& state) {
    auto const file = big_file().string();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        run(db, "SELECT catalog FROM _zorv_catalogs ORDER BY commit_id DESC LIMIT 1");
        sqlite3_close(db);
    }
}

void SqliteQuickCheck(benchmark::State& state) {
    auto const file = big_file().string();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        run(db, "PRAGMA quick_check");
        sqlite3_close(db);
    }
}

BENCHMARK(StoreOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteOpenAndReadOneRow)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteQuickCheck)->Unit(benchmark::kMillisecond);

}
