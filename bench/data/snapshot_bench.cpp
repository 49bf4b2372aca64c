// Snapshot making and reading of a space table, against bare zlib at level 1 over the same
// bytes in chunks of the same size. The ratio of the two is the cost of the format: paged
// reads from SQLite, tagged values, the running SHA-256 and the reader's checks. The
// counters `held` give the most bytes the pages or the reader held at once, which stays
// near one chunk whatever the size of the space.
#include "data/snapshot/compression.h"
#include "data/snapshot/pages.h"
#include "data/snapshot/reader.h"
#include "data/sqlite/file.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace snapshot = zorv_data::snapshot;
using zorv_data::DataError;
using zorv_data::driver::Sql;
using zorv_data::snapshot::SnapshotReader;
using zorv_data::snapshot::FileKind;
using zorv_data::sqlite::SqliteFile;

constexpr std::int64_t row_bytes = 2000;

struct FileSource final : snapshot::Source {
    explicit FileSource(SqliteFile& file) : file(file) {}
    zorv_core::Result<void, DataError> read_sql(snapshot::Work const& work) override { return work(file); }
    SqliteFile& file;
};

zorv_core::Result<void, DataError> no_check(Sql&) { return {}; }

// A table of `megabytes` of rows: half random bytes as hex text, so it compresses as
// ordinary data does, not as zeros or noise.
SqliteFile space_of(std::int64_t megabytes) {
    auto file = SqliteFile::open(":memory:").value();
    auto const rows = std::to_string(megabytes * 1'000'000 / row_bytes);
    auto const made = file.execute("CREATE TABLE t (n INTEGER, v TEXT)", {}).and_then([&] {
        return file.execute("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < " + rows +
                                ") INSERT INTO t SELECT n, hex(randomblob(" + std::to_string(row_bytes / 2) + ")) FROM s",
                            {});
    });
    if (!made)
        throw std::runtime_error(made.error().to_string());  // nothing to measure without the table
    return file;
}

std::vector<snapshot::Section> sections() {
    std::vector<std::string> const columns = {"n", "v"};
    return {snapshot::Section::within("t", columns, std::nullopt, {})};
}

std::string snapshot_of(SqliteFile& file) {
    FileSource source(file);
    snapshot::Pages pages(FileKind::Snapshot, 1, 0, sections());
    std::string out;
    while (auto chunk = pages.next_chunk(source, no_check).value())
        out += *chunk;
    return out;
}

// The table's rows as one text, cut into 1 MiB blocks as the pages cut their chunks.
std::vector<std::string> raw_blocks(SqliteFile& file) {
    auto rows = file.query("SELECT n, v FROM t ORDER BY rowid", {}).value();
    std::vector<std::string> blocks(1);
    for (auto const& row : rows.rows) {
        if (blocks.back().size() >= snapshot::page_target)
            blocks.emplace_back();
        blocks.back() += std::to_string(std::get<std::int64_t>(row[0]));
        blocks.back() += std::get<std::string>(row[1]);
    }
    return blocks;
}

void SnapshotMaking(benchmark::State& state) {
    auto file = space_of(state.range(0));
    FileSource source(file);
    std::size_t held = 0;
    for (auto _ : state) {
        snapshot::Pages pages(FileKind::Snapshot, 1, 0, sections());
        std::size_t bytes = 0;
        while (auto chunk = pages.next_chunk(source, no_check).value())
            bytes += chunk->size();
        held = std::max(held, pages.largest_content());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1'000'000);
    state.counters["held"] = static_cast<double>(held);
}

void RawZlibCompress(benchmark::State& state) {
    auto file = space_of(state.range(0));
    auto const blocks = raw_blocks(file);
    for (auto _ : state)
        for (auto const& block : blocks)
            benchmark::DoNotOptimize(snapshot::compress(block).value());
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1'000'000);
}

void SnapshotReading(benchmark::State& state) {
    auto file = space_of(state.range(0));
    auto const snapshot = snapshot_of(file);
    std::size_t held = 0;
    for (auto _ : state) {
        SnapshotReader reader;
        std::size_t rows = 0;
        for (std::size_t at = 0; at < snapshot.size(); at += 1 << 20) {
            reader.take(std::string_view(snapshot).substr(at, 1 << 20));
            held = std::max(held, reader.held_bytes());
            while (auto part = reader.next_part().value())
                ++rows;
        }
        benchmark::DoNotOptimize(reader.finish().value());
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1'000'000);
    state.counters["held"] = static_cast<double>(held);
}

void RawZlibDecompress(benchmark::State& state) {
    auto file = space_of(state.range(0));
    std::vector<std::string> packed;
    for (auto const& block : raw_blocks(file))
        packed.push_back(snapshot::compress(block).value());
    for (auto _ : state)
        for (auto const& block : packed)
            benchmark::DoNotOptimize(snapshot::decompress(block, 1 << 24).value());
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1'000'000);
}

}

BENCHMARK(SnapshotMaking)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(RawZlibCompress)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(SnapshotReading)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(RawZlibDecompress)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);
