// Reading an app's kept query through the store (the member's roles and the kept plan are
// held in memory; the statement is bound, run and its cells read as JSON by column kind)
// against the same statement text, prepared once, on a raw SQLite connection opened as the
// store's is, over the same file. The ratio of the two is the store's cost per cached
// read.
// - StoreCachedRead / RawPreparedRead: a page of 10 rows of a table of 1,000;
// - StorePage / RawPage: a page of 100 rows, as a live query's list shows, of a table of
//   10,000, 100,000 and 1,000,000 rows;
// - PageInTurn: the same two pages read in turn in one loop, each side timed on its own.
#include "data/store/sqlite_store.h"

#include "bench_table.h"
#include "median.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace catalog = zorv_data::catalog;
namespace json = zorv_core::json;
using namespace zorv_data::store;

std::string const member = "m1";

// The page query of `size` rows from id ${from} on.
std::vector<std::string> page_of(int size) {
    return {"select n1, n2, n3, n4 from items where id >= ", " order by id limit " + std::to_string(size)};
}

catalog::Catalog bench_catalog() { return catalog::Catalog{{zorv_bench::bench_table(catalog::TableId{1}, "t1", 4)}}; }

std::string bench_file(std::int64_t rows) {
    auto path = (std::filesystem::temp_directory_path() / ("zorv-bench-read-" + std::to_string(rows) + ".sqlite")).string();
    for (auto suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
    return path;
}

// A store of `rows` rows whose app keeps the page query of `page` rows.
std::shared_ptr<SqliteStore> bench_store(std::string const& path, std::int64_t rows, int page) {
    auto store = SqliteStore::open_path(path).value();
    Apply make;
    make.catalog = CatalogChange{std::nullopt, {CreateTable{catalog::TableId{1}}}, bench_catalog()};
    make.sources = {SourcesChange{"bench", std::nullopt,
                                  {{"app.json", R"({"id":"bench","name":"Bench","icon":"x","color":"blue"})"}},
                                  {page_of(page)}}};
    store->apply(Stamp::make("person:m1", "Make").asked_by_member(member), make).value();
    constexpr std::int64_t rows_per_apply = 10000;
    for (std::int64_t first = 1; first <= rows; first += rows_per_apply) {
        Apply add;
        for (std::int64_t id = first; id < first + rows_per_apply && id <= rows; ++id)
            add.rows.push_back(GuardedRow{std::nullopt,
                                          json::Object{}.add("c1", "word").add("c2", id).add("c3", "more words").add("c4", id * 2),
                                          catalog::TableId{1}, id});
        store->apply(Stamp::make("person:m1", "Add").asked_by_member(member), add).value();
    }
    return store;
}

zorv_core::Fingerprint fingerprint_of(int page) {
    auto const parts = page_of(page);
    return zorv_core::Fingerprint::of_template(std::span<std::string const>(parts));
}

// Stores kept open for the run, one per table size, the page being that of its first use.
struct Made {
    std::string path;
    std::shared_ptr<SqliteStore> store;
};
Made const& made(std::int64_t rows, int page) {
    static std::map<std::int64_t, Made> stores;
    auto found = stores.find(rows);
    if (found == stores.end()) {
        auto path = bench_file(rows);
        auto store = bench_store(path, rows, page);
        found = stores.emplace(rows, Made{path, store}).first;
    }
    return found->second;
}

void store_read(benchmark::State& state, std::int64_t rows, int page) {
    auto const& store = made(rows, page).store;
    zorv_core::host::Query query{"bench", fingerprint_of(page), {json::Value(1)}};
    std::int64_t from = 1;
    for (auto _ : state) {
        query.values[0] = json::Value(from);
        auto read = store->read_query(query, member);
        if (!read || read->rows.size() != std::size_t(page)) {
            state.SkipWithError(read ? "short page" : read.error().to_string().c_str());
            break;
        }
        benchmark::DoNotOptimize(read);
        from = from % (rows - page) + 1;
    }
    state.SetItemsProcessed(state.iterations() * page);
}

// One page read on the raw connection, each cell's text or number read as the store reads it.
[[gnu::noinline]] int raw_page(sqlite3_stmt* statement, std::int64_t from) {
    sqlite3_bind_int64(statement, 1, from);
    for (int p = 2; p <= sqlite3_bind_parameter_count(statement); ++p)
        sqlite3_bind_text(statement, p, member.c_str(), -1, SQLITE_STATIC);
    int read = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            benchmark::DoNotOptimize(sqlite3_column_type(statement, c) == SQLITE_TEXT
                                         ? static_cast<void const*>(sqlite3_column_text(statement, c))
                                         : reinterpret_cast<void const*>(sqlite3_column_int64(statement, c)));
        ++read;
    }
    sqlite3_reset(statement);
    return read;
}

// The page statement of a store, prepared on a raw connection of its own over the store's
// file, opened as the store opens its connection: no mutex around each call, which the
// store does not pay for either.
struct RawStatement {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::string error;

    RawStatement(Made const& kept, int page) {
        auto plan = kept.store->plan("bench", fingerprint_of(page));
        if (!plan) {
            error = plan.error().to_string();
            return;
        }
        auto const text = plan->statement({json::Value(1)}, member).value().sql;
        sqlite3_open_v2(kept.path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (sqlite3_prepare_v2(db, text.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            error = sqlite3_errmsg(db);
    }
    RawStatement(RawStatement const&) = delete;
    RawStatement& operator=(RawStatement const&) = delete;
    ~RawStatement() {
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
};

void raw_read(benchmark::State& state, std::int64_t rows, int page) {
    RawStatement raw(made(rows, page), page);
    if (!raw.error.empty()) {
        state.SkipWithError(raw.error.c_str());
        return;
    }
    std::int64_t from = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(raw_page(raw.statement, from));
        from = from % (rows - page) + 1;
    }
    state.SetItemsProcessed(state.iterations() * page);
}

// The store's page and the raw statement's page in turn, each timed on its own: on a
// shared machine whose speed moves from one second to the next, the two sides of the
// ratio then see the same machine. The counters are the medians of each side's times
// (µs) and their ratio; the store's includes dropping the page it read before.
void page_in_turn(benchmark::State& state, std::int64_t rows, int page) {
    auto const& kept = made(rows, page);
    RawStatement raw(kept, page);
    if (!raw.error.empty()) {
        state.SkipWithError(raw.error.c_str());
        return;
    }
    zorv_core::host::Query query{"bench", fingerprint_of(page), {json::Value(1)}};
    std::vector<double> store_us, raw_us;
    std::optional<Answer<QueryRows>> last;
    std::int64_t from = 1;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        query.values[0] = json::Value(from);
        auto const start = clock::now();
        last = kept.store->read_query(query, member);
        auto const between = clock::now();
        benchmark::DoNotOptimize(raw_page(raw.statement, from));
        auto const end = clock::now();
        if (!*last || (*last)->rows.size() != std::size_t(page)) {
            state.SkipWithError(*last ? "short page" : (*last).error().to_string().c_str());
            return;
        }
        store_us.push_back(std::chrono::duration<double, std::micro>(between - start).count());
        raw_us.push_back(std::chrono::duration<double, std::micro>(end - between).count());
        from = from % (rows - page) + 1;
    }
    auto const store_median = zorv_bench::median(store_us);
    auto const raw_median = zorv_bench::median(raw_us);
    state.counters["store_us"] = store_median;
    state.counters["raw_us"] = raw_median;
    state.counters["ratio"] = store_median / raw_median;
}

void StoreCachedRead(benchmark::State& state) { store_read(state, 1000, 10); }
void RawPreparedRead(benchmark::State& state) { raw_read(state, 1000, 10); }
void StorePage(benchmark::State& state) { store_read(state, state.range(0), 100); }
void RawPage(benchmark::State& state) { raw_read(state, state.range(0), 100); }
void PageInTurn(benchmark::State& state) { page_in_turn(state, state.range(0), 100); }

}

BENCHMARK(StoreCachedRead);
BENCHMARK(RawPreparedRead);
BENCHMARK(StorePage)->Arg(10000)->Arg(100000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMicrosecond);
BENCHMARK(RawPage)->Arg(10000)->Arg(100000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMicrosecond);
BENCHMARK(PageInTurn)->Arg(10000)->Arg(100000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMicrosecond);
