// A full-text search over 100,000 rows through the store's search (folding the words,
// the member's row rule, relevance per column, titles) against a bare FTS5 match of the
// same folded words on the same index, ranked by SQLite's bm25 with the same limit, on the
// same file. The ratio of
// the two is the cost of the store's search over SQLite's own.
#include "data/search/found_rows.h"
#include "data/search/index.h"
#include "data/search/upkeep.h"
#include "data/search/words.h"
#include "data/sqlite/file.h"
#include "data/sqlite/tables.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace catalog = zorv_data::catalog;
using zorv_data::driver::SqlValue;

constexpr int row_count = 100000;
constexpr int vocabulary = 500;

catalog::Catalog bench_catalog() {
    catalog::CatalogTable t;
    t.id = catalog::TableId{1};
    t.app = "bench";
    t.name = "notes";
    t.physical = "t1";
    for (catalog::ColumnId id = 1; id <= 2; ++id) {
        catalog::CatalogColumn c;
        c.id = id;
        c.name = id == 1 ? "title" : "body";
        c.physical = "c" + std::to_string(id);
        c.kind = catalog::ColumnKind{catalog::KindType::Text, {}};
        c.searchable = true;
        t.columns.push_back(c);
    }
    t.next = 3;
    t.access.read = {zorv_data::access::Own{}};
    return catalog::Catalog{{t}};
}

// Six words of a fixed vocabulary per text, the same on every run.
std::string words(std::uint64_t& seed, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        auto const n = std::to_string(1000 + (seed >> 33) % vocabulary);
        text += (i ? " " : "") + std::string("w") + n.substr(1);  // w000 … w499: no word a prefix of another
    }
    return text;
}

struct Space {
    catalog::Catalog catalog = bench_catalog();
    std::string path = (std::filesystem::temp_directory_path() / "zorv-bench-search.sqlite").string();
    zorv_data::sqlite::SqliteFile file;

    Space() : file(fresh(path)) {
        auto made = file.transaction([&](zorv_data::driver::Sql& sql) -> zorv_core::Result<void, zorv_data::DataError> {
            ZORV_TRY(zorv_data::sqlite::tables::create_unlogged(sql, catalog));
            std::uint64_t seed = 42;
            for (int id = 1; id <= row_count; ++id) {
                std::vector<SqlValue> row{std::int64_t{id}, words(seed, 6), words(seed, 20), std::string("m1")};
                ZORV_TRY(sql.execute("INSERT INTO t1 (id, c1, c2, addedBy) VALUES (?1, ?2, ?3, ?4)", row));
            }
            return zorv_data::search::keep_indexes(sql, {}, catalog.tables);
        });
        if (!made) {
            std::fprintf(stderr, "setting up the search bench: %s\n", made.error().to_string().c_str());
            std::abort();
        }
    }

    static zorv_data::sqlite::SqliteFile fresh(std::string const& path) {
        for (auto suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
        return std::move(zorv_data::sqlite::SqliteFile::open(path)).value();
    }
};

Space& space() {
    static Space s;
    return s;
}

std::string const apps[] = {"bench"};

// Two words matching about 250 rows; a three-letter prefix of ten words matching about 40 %
// of the rows; one letter, a prefix of every word, matching all of them.
void StoreSearch(benchmark::State& state, char const* text) {
    auto& s = space();
    for (auto _ : state) {
        auto found = zorv_data::search::found_rows(s.file, s.catalog.tables, apps, text, "m1");
        if (!found || found->size() != 20)
            state.SkipWithError("the search found no full page");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK_CAPTURE(StoreSearch, two_words, "w007 w123")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreSearch, prefix_w00, "w00")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreSearch, prefix_w, "w")->Unit(benchmark::kMillisecond);

// The form app SQL's `t match ${words} order by relevance(t) desc` renders, on the same index.
void AppSqlSearch(benchmark::State& state, char const* text) {
    auto& s = space();
    auto const index = zorv_data::search::index_of(s.catalog.tables[0]).value();
    auto const sql = "SELECT \"id\", " + zorv_data::search::relevance(index.name, index.columns, "t1", "?1") +
                     " FROM \"t1\" WHERE " + zorv_data::search::found_by_id(index.name, "t1", "?1") +
                     " ORDER BY 2 DESC, 1 DESC LIMIT 20";
    std::vector<SqlValue> const values{zorv_data::search::query(text).value()};
    for (auto _ : state) {
        auto found = s.file.query(sql, values);
        if (!found || found->rows.size() != 20)
            state.SkipWithError("the query found no full page");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK_CAPTURE(AppSqlSearch, two_words, "w007 w123")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AppSqlSearch, prefix_w00, "w00")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AppSqlSearch, prefix_w, "w")->Unit(benchmark::kMillisecond);

void RawFtsMatch(benchmark::State& state, char const* text) {
    auto& s = space();
    auto const query = zorv_data::search::query(text).value();
    sqlite3* db = nullptr;
    sqlite3_open_v2(s.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rowid, bm25(_zorv_search_t1), c1 FROM _zorv_search_t1 WHERE _zorv_search_t1 MATCH ?1 "
                       "ORDER BY rank LIMIT 20",
                       -1, &statement, nullptr);
    for (auto _ : state) {
        sqlite3_bind_text(statement, 1, query.c_str(), -1, SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(statement);
        if (rows != 20)
            state.SkipWithError("the match found no full page");
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}
BENCHMARK_CAPTURE(RawFtsMatch, two_words, "w007 w123")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawFtsMatch, prefix_w00, "w00")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawFtsMatch, prefix_w, "w")->Unit(benchmark::kMillisecond);

}
