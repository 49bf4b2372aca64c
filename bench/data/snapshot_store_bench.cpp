// Making a snapshot of a store and restoring it into a fresh file, for a space of about
// 100 MB on disk (50 MB of app rows and as much again of their row images in the change
// log). Besides the speed, `peak_rss_mb` gives how far the process's resident memory grew
// above where it stood when the run began, sampled after every chunk or piece: it stays
// near a few chunks (16 MiB at most each) whatever the size of the space. Compare the
// speeds with SnapshotMaking, SnapshotReading and the bare zlib runs of snapshot_bench.
#include "data/history/commits.h"
#include "data/store/restore.h"
#include "data/store/snapshot.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace store = zorv_data::store;
namespace history = zorv_data::history;
using zorv_data::DataError;
using zorv_data::driver::Sql;

constexpr int row_bytes = 2000;
constexpr int space_rows = 25'000;  // 50 MB of rows

std::filesystem::path temp(std::string const& name) {
    return std::filesystem::temp_directory_path() / ("zorv-bench-" + std::to_string(getpid()) + "-" + name);
}

double rss_mb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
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
    (void)space->read_sql([&](Sql& sql) -> zorv_core::Result<void, DataError> {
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
        auto const start = rss_mb();
        std::ofstream out(s.snapshot, std::ios::binary | std::ios::trunc);
        auto snapshot = store::snapshot_of(s.store).value();
        bytes = 0;
        while (auto chunk = snapshot.next().value()) {
            out << *chunk;
            bytes += chunk->size();
            peak = std::max(peak, rss_mb() - start);
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(s.file)));
    state.counters["snapshot_mb"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_rss_mb"] = peak;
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
        auto const start = rss_mb();
        auto restoring = store::restore(zorv_data::sqlite::SqliteFile::open(fresh.string()).value()).value();
        std::ifstream in(s.snapshot, std::ios::binary);
        std::string piece(1 << 20, '\0');
        while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
            if (!restoring.take(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())))) {
                state.SkipWithError("a piece of the snapshot was refused");
                return;
            }
            peak = std::max(peak, rss_mb() - start);
        }
        auto restored = std::move(restoring).finish_for(std::nullopt).value();
        peak = std::max(peak, rss_mb() - start);
    }
    for (auto const* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(fresh.string() + suffix);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(s.file)));
    state.counters["peak_rss_mb"] = peak;
}

}

BENCHMARK(SnapshotOfStore)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(RestoreOfStore)->Iterations(2)->Unit(benchmark::kMillisecond);
