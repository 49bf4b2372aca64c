// Making a snapshot of a store and restoring it into a fresh file, for a space of about
// 100 MB on disk (app rows and their row images in the change log). Besides the speed,
// `peak_mb` is the most memory held at once while the file is made or restored: the
// program's own allocations (counted by the operator new below) plus SQLite's (its high
// water mark). It stays near a few chunks (16 MiB at most each) whatever the size of the
// space. Compare the speeds with SnapshotMaking, SnapshotReading and the bare zlib runs of
// snapshot_bench.
#include "data/history/commits.h"
#include "data/store/restore.h"
#include "data/store/snapshot.h"
#include "data/store/sqlite_store.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace store = zorv_data::store;
namespace history = zorv_data::history;
using zorv_data::DataError;
using zorv_data::driver::Sql;

constexpr int row_bytes = 2000;
constexpr int space_rows = 16'000;  // 32 MB of rows, about 100 MB on disk with their images

std::filesystem::path temp(std::string const& name) {
    return std::filesystem::temp_directory_path() / ("zorv-bench-" + std::to_string(getpid()) + "-" + name);
}

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> held_most{0};

// The most bytes held at once since the last call, by this program and by SQLite.
double peak_mb_since_reset() {
    auto const ours = held_most.exchange(held.load());
    auto const sqlite = static_cast<std::size_t>(sqlite3_memory_highwater(1));
    return static_cast<double>(ours + sqlite) / 1e6;
}

zorv_data::catalog::Catalog notes() {
    zorv_data::catalog::CatalogTable table;
    table.id = {1};
    table.app = "notes";
    table.name = "Notes";
    table.physical = "t1";
    zorv_data::catalog::CatalogColumn text;
    text.id = 1;
    text.name = "text";
    text.physical = "c1";
    table.columns = {text};
    table.next = 2;
    return {{table}};
}

// One commit of `space_rows` rows of hex text, half random so they compress as data does.
std::shared_ptr<store::SqliteStore> make_space(std::string const& path) {
    auto space = store::SqliteStore::open_path(path).value();
    store::Apply make;
    make.catalog = store::CatalogChange{std::nullopt, {store::CreateTable{{1}}}, notes()};
    (void)space->apply(store::Stamp::make("person:m1", "Make"), make).value();
    auto const tables = notes().tables;
    auto const filled = space->read_sql([&](Sql& sql) -> zorv_core::Result<void, DataError> {
        auto const stamp = store::Stamp::make("person:m1", "Fill");
        ZORV_TRY(sql.execute("BEGIN IMMEDIATE", {}));
        auto const id = ZORV_TRY(history::begin(sql, stamp));
        ZORV_TRY(sql.execute("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < " +
                                 std::to_string(space_rows) + ") INSERT INTO t1 (id, c1) SELECT n, hex(randomblob(" +
                                 std::to_string(row_bytes / 4) + ")) || printf('%0" + std::to_string(row_bytes / 2) +
                                 "d', n) FROM s",
                             {}));
        ZORV_TRY(history::finish(sql, id, stamp, store::CommitKind::Write, std::nullopt, history::Made{}, tables));
        return sql.execute("COMMIT", {});
    });
    if (!filled)
        throw std::runtime_error(filled.error().to_string());  // nothing to measure without the rows
    return space;
}

struct Space {
    std::filesystem::path file = temp("space.sqlite");
    std::filesystem::path snapshot = temp("space.zorvsnap");
    std::shared_ptr<store::SqliteStore> store = make_space(file.string());
    ~Space() {
        store.reset();
        for (auto const& p : {file, snapshot})
            for (auto const* suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(p.string() + suffix);
    }
};

Space& space() {
    static Space made;
    return made;
}

void SnapshotOfStore(benchmark::State& state) {
    auto& s = space();
    double peak = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        peak_mb_since_reset();
        std::ofstream out(s.snapshot, std::ios::binary | std::ios::trunc);
        auto snapshot = store::snapshot_of(s.store).value();
        bytes = 0;
        while (auto chunk = snapshot.next().value()) {
            out << *chunk;
            bytes += chunk->size();
        }
        peak = std::max(peak, peak_mb_since_reset());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(s.file)));
    state.counters["snapshot_mb"] = static_cast<double>(bytes) / 1e6;
    state.counters["space_mb"] = static_cast<double>(std::filesystem::file_size(s.file)) / 1e6;
    state.counters["peak_mb"] = peak;
}

void RestoreOfStore(benchmark::State& state) {
    auto& s = space();
    if (!std::filesystem::exists(s.snapshot)) {
        state.SkipWithError("run SnapshotOfStore first");
        return;
    }
    double peak = 0;
    auto const fresh = temp("restored.sqlite");
    for (auto _ : state) {
        std::filesystem::remove(fresh);
        peak_mb_since_reset();
        auto restoring = store::restore(zorv_data::sqlite::SqliteFile::open(fresh.string()).value()).value();
        std::ifstream in(s.snapshot, std::ios::binary);
        std::string piece(1 << 20, '\0');
        while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
            if (!restoring.take(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())))) {
                state.SkipWithError("a piece of the snapshot was refused");
                return;
            }
        }
        auto restored = std::move(restoring).finish_for(std::nullopt).value();
        peak = std::max(peak, peak_mb_since_reset());
    }
    for (auto const* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(fresh.string() + suffix);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(s.file)));
    state.counters["peak_mb"] = peak;
}

}

BENCHMARK(SnapshotOfStore)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(RestoreOfStore)->Iterations(2)->Unit(benchmark::kMillisecond);

// Counts what the program holds, so the benchmarks can give the most it held at once.
// NOTE: these are the reason this file is a program of its own: the store's benchmarks
// against raw SQLite, in data_bench, would pay for the count on every allocation. The
// count is still kept cheap: one size look-up and relaxed atomics (the counts need no
// order with other memory).
void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    auto const usable = malloc_usable_size(p);
    auto const now = held.fetch_add(usable, std::memory_order_relaxed) + usable;
    auto most = held_most.load(std::memory_order_relaxed);
    while (now > most && !held_most.compare_exchange_weak(most, now, std::memory_order_relaxed)) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (!p)
        return;
    held.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
