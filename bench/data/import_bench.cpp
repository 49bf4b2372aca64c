// Reading a CSV import file of 25 MiB (10,000 wide rows): decoding, delimiter detection and
// parsing into rows, beside python3's csv module reading the same file in the same run,
// and the conversion of every cell of those rows into a table's values.
#include "data/import/parse.h"
#include "data/import/preview.h"
#include "data/store/sqlite_store.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace zorv_data::import;

constexpr int rows = 10'000;
constexpr int columns = 30;

std::string const& csv_text() {
    static std::string const text = [] {
        std::string out;
        for (int c = 0; c < columns; ++c) out += (c ? ",c" : "c") + std::to_string(c);
        out += "\r\n";
        std::string const filler(112, 'x');
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (c) out += ',';
                if (c % 3 == 0) {
                    out += std::to_string(r * columns + c);
                } else if (c % 3 == 1) {
                    out += "\"" + filler + ", quoted \"\"" + std::to_string(r) + "\"\"\"";
                } else {
                    out += filler + std::to_string(c);
                }
            }
            out += "\r\n";
        }
        return out;
    }();
    return text;
}

std::string const& csv_path() {
    static std::string const path = [] {
        auto const file = std::filesystem::temp_directory_path() / "zorv-import-bench.csv";
        std::ofstream(file, std::ios::binary) << csv_text();
        return file.string();
    }();
    return path;
}

void ImportParseCsvFile(benchmark::State& state) {
    auto const& path = csv_path();
    for (auto _ : state) {
        auto parsed = parse::parse_path(path);
        if (!parsed) state.SkipWithError(parsed.error().c_str());
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(csv_text().size()));
    state.counters["bytes"] = static_cast<double>(csv_text().size());
}
BENCHMARK(ImportParseCsvFile)->Unit(benchmark::kMillisecond);

// The baseline: python3's csv module reads the same file into a list of rows. The timing
// is taken inside python3, so its interpreter's start is not counted.
void PythonCsvModuleReadsTheSameFile(benchmark::State& state) {
    auto const& path = csv_path();
    auto const command = "python3 -c \"import csv, time, sys\nt = time.perf_counter()\n"
                         "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
                         "print(time.perf_counter() - t)\" " + path;
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        double seconds = 0;
        if (!pipe || std::fscanf(pipe, "%lf", &seconds) != 1) state.SkipWithError("python3 gave no time");
        if (pipe) ::pclose(pipe);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(PythonCsvModuleReadsTheSameFile)->UseManualTime()->Unit(benchmark::kMillisecond);

void ImportPreviewOfTheSameRows(benchmark::State& state) {
    auto parsed = parse::parse_bytes("bench.csv", csv_text());
    auto const& file = std::get<parse::Rows>(*parsed);
    zorv_data::catalog::CatalogTable table;
    table.app = "bench";
    table.name = "rows";
    for (int c = 0; c < columns; ++c) {
        zorv_data::catalog::CatalogColumn column;
        column.name = "c" + std::to_string(c);
        column.kind = {c % 3 == 0 ? zorv_data::catalog::KindType::Integer : zorv_data::catalog::KindType::Text, ""};
        table.columns.push_back(column);
    }
    auto const matches = matching::match_columns(file.columns, table);
    struct NoFiles : FileCheck {
        PathCheck check_path(std::string_view) override { return PathMissing{}; }
        bool has_hash(std::string_view) override { return false; }
        std::optional<std::string> hash_of(std::string_view) override { return std::nullopt; }
    } files;
    for (auto _ : state) {
        auto preview = preview::preview_single(file.rows, table, matches, {}, files);
        if (preview.rows.size() != static_cast<std::size_t>(rows)) state.SkipWithError("rows were refused");
        benchmark::DoNotOptimize(preview);
    }
}
BENCHMARK(ImportPreviewOfTheSameRows)->Unit(benchmark::kMillisecond);

// A JSON list of rows as wide as a row may be (1,000 keys, a repeated key in each), read
// into rows; beside nlohmann's reader building the same text into a value, the first
// step of the import's own reading. The rows' keys are counted once each: the repeated key
// keeps its last value without a search of the row.
std::string const& wide_json_text() {
    static std::string const text = [] {
        std::string out = "[";
        for (int r = 0; r < 2'000; ++r) {
            out += r ? ",{" : "{";
            for (int k = 0; k < 999; ++k) out += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":" + std::to_string(r);
            out += ",\"k0\":null}";
        }
        return out + "]";
    }();
    return text;
}

void ImportParseWideJsonRows(benchmark::State& state) {
    auto const& text = wide_json_text();
    for (auto _ : state) {
        auto parsed = parse::parse_bytes("wide.json", text);
        if (!parsed) state.SkipWithError(parsed.error().c_str());
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(ImportParseWideJsonRows)->Unit(benchmark::kMillisecond);

void NlohmannReadsTheSameWideJson(benchmark::State& state) {
    auto const& text = wide_json_text();
    for (auto _ : state) {
        auto value = nlohmann::ordered_json::parse(text, nullptr, false);
        if (value.is_discarded()) state.SkipWithError("the text didn't parse");
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(NlohmannReadsTheSameWideJson)->Unit(benchmark::kMillisecond);


// The whole road of an import from the picked file to the store: reading and decoding the
// 25 MiB file, parsing, converting every cell for the table, and writing the 10,000 ready
// rows as one commit. Beside python3's csv module above, which only reads the file.
void ImportWholeRoadIntoTheStore(benchmark::State& state) {
    namespace catalog = zorv_data::catalog;
    namespace store = zorv_data::store;
    catalog::CatalogTable table;
    table.id = catalog::TableId{1};
    table.app = "bench";
    table.name = "rows";
    table.physical = "t1";
    for (int c = 0; c < columns; ++c) {
        catalog::CatalogColumn column;
        column.id = static_cast<catalog::ColumnId>(c + 1);
        column.name = "c" + std::to_string(c);
        column.physical = "c" + std::to_string(c + 1);
        column.kind = {c % 3 == 0 ? catalog::KindType::Integer : catalog::KindType::Text, ""};
        table.columns.push_back(column);
    }
    table.next = columns + 1;
    struct NoFiles : FileCheck {
        PathCheck check_path(std::string_view) override { return PathMissing{}; }
        bool has_hash(std::string_view) override { return false; }
        std::optional<std::string> hash_of(std::string_view) override { return std::nullopt; }
    } files;
    auto const& path = csv_path();
    zorv_data::audit::Asker const asker{{"m1", "Bench"}, "bench"};
    auto const file = (std::filesystem::temp_directory_path() / "zorv-import-bench.sqlite").string();
    for (auto _ : state) {
        state.PauseTiming();
        for (auto suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file + suffix);
        auto kept = store::SqliteStore::open_path(file).value();
        store::Apply make;
        make.catalog = store::CatalogChange{std::nullopt, {store::CreateTable{table.id}}, catalog::Catalog{{table}}};
        kept->apply(store::Stamp::make("person:m1", "Make"), make).value();
        state.ResumeTiming();
        auto parsed = parse::parse_path(path);
        if (!parsed) {
            state.SkipWithError(parsed.error().c_str());
            break;
        }
        auto const& read = std::get<parse::Rows>(*parsed);
        auto const preview = preview::preview_single(read.rows, table, matching::match_columns(read.columns, table), {}, files);
        store::ImportTable into{"bench", "rows", {}, {}, false};
        into.rows.reserve(preview.rows.size());
        for (auto const& row : preview.rows)
            into.rows.push_back(row.values);
        auto imported = kept->import_rows(store::Stamp::make("person:m1", "Import").asked_by_member("m1"), asker, {into});
        if (!imported || imported->rows != static_cast<std::uint64_t>(rows)) {
            state.SkipWithError(imported ? "rows were left out" : imported.error().to_string().c_str());
            break;
        }
        state.PauseTiming();
        kept.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ImportWholeRoadIntoTheStore)->Unit(benchmark::kMillisecond)->Iterations(3);

}
