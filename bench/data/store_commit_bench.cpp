// Committing row inserts and updates through the store (a change set of guarded rows:
// each row's image is read, checked and written, the change log and the commit row are
// kept) against the same inserts and updates on raw SQLite in one transaction, both on a
// file in write-ahead-log mode. The ratio of the two is the store's cost per commit.
#include "data/history/system_tables.h"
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

constexpr int rows_per_commit = 100;

catalog::Catalog bench_catalog() { return catalog::Catalog{{zorv_bench::bench_table(catalog::TableId{1}, "t1", 4)}}; }

std::string bench_file(std::string const& name) {
    auto path = (std::filesystem::temp_directory_path() / ("zorv-bench-" + name + ".sqlite")).string();
    for (auto suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
    return path;
}

json::Object image(std::int64_t n, std::string const& word) {
    return json::Object{}.add("c1", word).add("c2", n).add("c3", word + " " + std::to_string(n)).add("c4", n * 2);
}

void StoreCommit(benchmark::State& state) {
    bool const updates = state.range(0) == 1;
    auto store = SqliteStore::open_path(bench_file("store")).value();
    Apply make;
    make.catalog = CatalogChange{std::nullopt, {CreateTable{catalog::TableId{1}}}, bench_catalog()};
    store->apply(Stamp::make("person:m1", "Make"), make).value();
    std::int64_t next = 1;
    std::vector<json::Object> last(rows_per_commit);
    Apply seed;
    for (int i = 0; i < rows_per_commit; ++i) {
        last[i] = image(i + 1, "seed");
        seed.rows.push_back(GuardedRow{std::nullopt, last[i], catalog::TableId{1}, i + 1});
    }
    store->apply(Stamp::make("person:m1", "Seed"), seed).value();
    next = rows_per_commit + 1;
    for (auto _ : state) {
        Apply change;
        for (int i = 0; i < rows_per_commit; ++i) {
            if (updates) {
                auto after = image(i + 1, "round " + std::to_string(next));
                change.rows.push_back(GuardedRow{last[i], after, catalog::TableId{1}, i + 1});
                last[i] = std::move(after);
            } else {
                change.rows.push_back(GuardedRow{std::nullopt, image(next, "new"), catalog::TableId{1}, next});
            }
            ++next;
        }
        if (!store->apply(Stamp::make("person:m1", "Bench"), change))
            state.SkipWithError("apply failed");
    }
    state.SetItemsProcessed(state.iterations() * rows_per_commit);
}

void RawCommit(benchmark::State& state) {
    bool const updates = state.range(0) == 1;
    sqlite3* db = nullptr;
    sqlite3_open(bench_file("raw").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE t1 (id INTEGER PRIMARY KEY, c1 TEXT, c2 INTEGER, c3 TEXT, c4 INTEGER, addedBy TEXT) STRICT",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t1 (id, c1, c2, c3, c4) VALUES (?1, ?2, ?3, ?4, ?5)", -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "UPDATE t1 SET c1 = ?2, c2 = ?3, c3 = ?4, c4 = ?5 WHERE id = ?1", -1, &update, nullptr);
    std::int64_t next = 1;
    auto run = [&](sqlite3_stmt* s, std::int64_t id, std::int64_t n, std::string const& word) {
        auto const text = word + " " + std::to_string(n);
        sqlite3_bind_int64(s, 1, id);
        sqlite3_bind_text(s, 2, word.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 3, n);
        sqlite3_bind_text(s, 4, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 5, n * 2);
        sqlite3_step(s);
        sqlite3_reset(s);
    };
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < rows_per_commit; ++i)
        run(insert, ++next - 1, i, "seed");
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    next = rows_per_commit + 1;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < rows_per_commit; ++i, ++next)
            updates ? run(update, i + 1, next, "round") : run(insert, next, next, "new");
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(update);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * rows_per_commit);
}

}

BENCHMARK(StoreCommit)->Arg(0)->Arg(1)->ArgName("updates");
BENCHMARK(RawCommit)->Arg(0)->Arg(1)->ArgName("updates");
