// Archiving a long history: 20,000 commits of two row changes each (about 16 MB of row
// images), with an app whose turns come every hundred commits, compacted into segments
// until nothing more can go (planning, every chunk of every segment, recording), against
// plain SQLite reading the same older rows of the eight history tables and deleting those
// of the commit tables in one transaction. The ratio of the two is the figure to watch.
#include "data/history/archive.h"
#include "data/store/sqlite_store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace store = zorv_data::store;
namespace history = zorv_data::history;

constexpr int commits = 20'000;
constexpr int image_bytes = 400;
history::ArchivePolicy const policy{100, 0, 5};
// Commit n is stamped n * 1000, so the newest is at 20,000,000 and now is 20,000,001, just after
// the whole history.
constexpr std::int64_t now = std::int64_t{commits} * 1000 + 1;

std::filesystem::path temp(std::string const& name) {
    return std::filesystem::temp_directory_path() / ("zorv-bench-" + std::to_string(getpid()) + "-" + name);
}

// Takes SQLite's side files along with the database, so a leftover log can't be met by a new file
// of the same name. Removing a missing file is no error.
void remove_file(std::filesystem::path const& path) {
    for (auto const* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path.string() + suffix);
}

bool run(sqlite3* db, std::string const& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

// Puts a counter table s, with n from 1 to 20,000, in front of an insert that selects FROM s. One
// statement then writes a row for each n, or for those its WHERE keeps.
std::string series(std::string const& insert) {
    return "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < " + std::to_string(commits) +
           ") " + insert;
}

// The history, written straight into the system tables of a store file.
std::filesystem::path const& history_file() {
    // Built once, on the first call, and then only copied, so both benchmarks start from the same
    // rows, random bytes included.
    static std::filesystem::path const path = [] {
        auto const file = temp("history.sqlite");
        remove_file(file);
        (void)store::SqliteStore::open_path(file.string()).value();
        // The store opened above was a temporary that created the file and its system tables; it
        // is already gone when this plain connection starts to write.
        sqlite3* db = nullptr;
        sqlite3_open(file.string().c_str(), &db);
        // An image is 200 hex digits from 100 random bytes, then n padded with zeros to 200
        // digits: 400 characters inside a small JSON object. Half of it hardly repeats and half
        // compresses well.
        auto const image = "'{\"c1\":\"' || hex(randomblob(" + std::to_string(image_bytes / 4) + ")) || printf('%0" +
                           std::to_string(image_bytes / 2) + "d', n) || '\"}'";
        // The chain stops at the first statement that fails. Commits 1, 101, 201 and so on up to
        // 19,901 are the 200 'apply' ones, and the same n % 100 = 1 test gives exactly those a
        // source row and a file of 2,000 bytes.
        bool const made =
            run(db, "BEGIN") &&
            run(db, series("INSERT INTO _zorv_commits (id, parent, at, author, intent, kind) SELECT n, n - 1, n * "
                           "1000, 'person:m1', 'Change', CASE WHEN n % 100 = 1 THEN 'apply' ELSE 'write' END FROM s")) &&
            run(db, series("INSERT INTO _zorv_commit_tables (commit_id, tbl) SELECT n, '1' FROM s")) &&
            run(db, series("INSERT INTO _zorv_row_changes (commit_id, tbl, row, op, before, after) SELECT n, '1', n, "
                           "'update', " + image + ", " + image + " FROM s")) &&
            run(db, series("INSERT INTO _zorv_sources (app, commit_id) SELECT 'notes', n FROM s WHERE n % 100 = 1")) &&
            run(db, series("INSERT INTO _zorv_source_files (app, commit_id, path, content) SELECT 'notes', n, "
                           "'app.tsx', randomblob(2000) FROM s WHERE n % 100 = 1")) &&
            run(db, "COMMIT");
        // Must come before any copy: only the main file is copied, and in WAL mode closing the
        // last connection moves the log into it.
        sqlite3_close(db);
        if (!made)
            std::abort();
        return file;
    }();
    return path;
}

// A fresh copy of the history for one run.
std::filesystem::path copy_of_history() {
    // The old copy is removed first because copy_file fails when its target exists.
    auto const copy = temp("copy.sqlite");
    remove_file(copy);
    std::filesystem::copy_file(history_file(), copy);
    return copy;
}

// Compaction changes the file, so each iteration works on its own copy, made and opened while the
// clock is paused. The two totals restart each time, so the counters show the last iteration and
// not a sum.
void CompactionOfHistory(benchmark::State& state) {
    std::size_t segments = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto const copy = copy_of_history();
        auto space = store::SqliteStore::open_path(copy.string()).value();
        state.ResumeTiming();
        segments = 0;
        bytes = 0;
        // Each outer turn is one segment: its chunks are drained until next() gives an empty
        // value, and only then is archived() asked to finish it. The loop ends when archive() has
        // nothing more to offer.
        while (auto archive = space->archive(policy, now).value()) {
            while (auto chunk = archive->next().value())
                bytes += chunk->size();
            if (!archive->archived()) {
                state.SkipWithError("the archive was refused");
                return;
            }
            ++segments;
        }
        state.PauseTiming();
        // The store is closed before its files are deleted.
        space.reset();
        remove_file(copy);
        state.ResumeTiming();
    }
    state.counters["segments"] = static_cast<double>(segments);
    state.counters["segment_mb"] = static_cast<double>(bytes) / 1e6;
}

// Reads every older row of the eight tables and deletes those of the commit tables.
void PlainSqliteCopyAndDelete(benchmark::State& state) {
    // 20,000 - 100 + 1 is 19,901, and the queries use "<", so commits 1 to 19,900 are read and the
    // newest 100 stay.
    auto const bound = std::to_string(commits - 100 + 1);
    // Each entry is a table with its commit column, completed below to, for example,
    // "_zorv_commits WHERE id < 19901".
    std::string const tables[] = {"_zorv_commits WHERE id", "_zorv_commit_tables WHERE commit_id",
                                  "_zorv_row_changes WHERE commit_id", "_zorv_catalogs WHERE commit_id",
                                  "_zorv_sources WHERE commit_id", "_zorv_source_files WHERE commit_id",
                                  "_zorv_templates WHERE commit_id", "_zorv_spaces WHERE commit_id"};
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto const copy = copy_of_history();
        sqlite3* db = nullptr;
        sqlite3_open(copy.string().c_str(), &db);
        state.ResumeTiming();
        bytes = 0;
        run(db, "BEGIN IMMEDIATE");
        for (auto const& table : tables) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, ("SELECT * FROM " + table + " < " + bound + " ORDER BY rowid").c_str(), -1,
                               &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(statement); ++i)
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, i));
            sqlite3_finalize(statement);
        }
        // Only three of the eight tables lose rows; the other five are just read.
        for (auto const* table : {"_zorv_row_changes WHERE commit_id", "_zorv_commit_tables WHERE commit_id",
                                  "_zorv_commits WHERE id"})
            run(db, std::string("DELETE FROM ") + table + " < " + bound);
        run(db, "COMMIT");
        state.PauseTiming();
        sqlite3_close(db);
        remove_file(copy);
        state.ResumeTiming();
    }
    state.counters["read_mb"] = static_cast<double>(bytes) / 1e6;
}

}

// The count is fixed because each iteration needs an untimed copy of the file, which the library's
// own choice of count would not take into account.
BENCHMARK(CompactionOfHistory)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSqliteCopyAndDelete)->Iterations(3)->Unit(benchmark::kMillisecond);
