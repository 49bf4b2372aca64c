// Reading an app's kept query through the store (the member's roles and the kept plan are
// held in memory; the statement is bound, run and its cells read as JSON by column kind)
// against the same statement text, prepared once, on raw SQLite over the same file. The
// ratio of the two is the store's cost per cached read.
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

std::vector<std::string> const page{"select n1, n2, n3, n4 from items where id >= ", " order by id limit 10"};
std::string const member = "m1";

catalog::Catalog bench_catalog() { return catalog::Catalog{{zorv_bench::bench_table(catalog::TableId{1}, "t1", 4)}}; }

std::string bench_file() {
    auto path = (std::filesystem::temp_directory_path() / "zorv-bench-read.sqlite").string();
    for (auto suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
    return path;
}

// A store of 1000 rows whose app keeps the page query.
std::shared_ptr<SqliteStore> bench_store(std::string const& path) {
    auto store = SqliteStore::open_path(path).value();
    Apply make;
    make.catalog = CatalogChange{std::nullopt, {CreateTable{catalog::TableId{1}}}, bench_catalog()};
    make.sources = {SourcesChange{"bench", std::nullopt,
                                  {{"app.json", R"({"id":"bench","name":"Bench","icon":"x","color":"blue"})"}},
                                  {page}}};
    for (std::int64_t id = 1; id <= 1000; ++id)
        make.rows.push_back(GuardedRow{std::nullopt,
                                       json::Object{}.add("c1", "word").add("c2", id).add("c3", "more words").add("c4", id * 2),
                                       catalog::TableId{1}, id});
    store->apply(Stamp::make("person:m1", "Make").asked_by_member(member), make).value();
    return store;
}

zorv_core::Fingerprint page_fingerprint() { return zorv_core::Fingerprint::of_template(std::span<std::string const>(page)); }

void StoreCachedRead(benchmark::State& state) {
    auto store = bench_store(bench_file());
    zorv_core::host::Query query{"bench", page_fingerprint(), {json::Value(1)}};
    std::int64_t from = 1;
    for (auto _ : state) {
        query.values[0] = json::Value(from);
        auto rows = store->read_query(query, member);
        if (!rows || rows->rows.size() != 10) {
            state.SkipWithError(rows ? "short page" : rows.error().to_string().c_str());
            break;
        }
        benchmark::DoNotOptimize(rows);
        from = from % 990 + 1;
    }
    state.SetItemsProcessed(state.iterations() * 10);
}

void RawPreparedRead(benchmark::State& state) {
    auto const path = bench_file();
    std::string text;
    {
        auto store = bench_store(path);
        auto plan = store->plan("bench", page_fingerprint());
        if (!plan) {
            state.SkipWithError(plan.error().to_string().c_str());
            return;
        }
        text = plan->statement({json::Value(1)}, member).value().sql;
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, text.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    int const parameters = sqlite3_bind_parameter_count(statement);
    std::int64_t from = 1;
    for (auto _ : state) {
        sqlite3_bind_int64(statement, 1, from);
        for (int p = 2; p <= parameters; ++p)
            sqlite3_bind_text(statement, p, member.c_str(), -1, SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                benchmark::DoNotOptimize(sqlite3_column_type(statement, c) == SQLITE_TEXT
                                             ? static_cast<void const*>(sqlite3_column_text(statement, c))
                                             : reinterpret_cast<void const*>(sqlite3_column_int64(statement, c)));
            ++rows;
        }
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(rows);
        from = from % 990 + 1;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * 10);
}

}

BENCHMARK(StoreCachedRead);
BENCHMARK(RawPreparedRead);
