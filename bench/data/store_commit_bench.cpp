// Committing row inserts and updates through the store (a change set of guarded rows:
// each row's image is read, checked and written, the change log and the commit row are
// kept) against two baselines on raw SQLite, both on a file in write-ahead-log mode:
// - RawCommit: the same inserts and updates of the rows alone in one transaction, no
//   triggers, no guard reads, no change log: what an app's writes would cost unguarded;
// - ReplayedCommit: the very statements the store ran for the same commits, with their
//   values, replayed on a copy of its file through prepared statements, the triggers
//   firing as they did: what the store's SQL costs. StoreCommit / ReplayedCommit is the
//   store's own work beyond its statements;
// - CommitInTurn: the store's commit and the replay of its statements in one loop, each
//   side timed on its own, with their ratio.
// StoreCommit times the store's apply alone: the change sets are the caller's work, as the
// replayed statements' values are made before the replay, so they are made and dropped
// with the timer stopped.
// Each commits 100 rows, or 10,000 (rows:10000), inserted or updated (updates:1).
#include "data/history/system_tables.h"
#include "data/sqlite/functions.h"
#include "data/store/sqlite_store.h"

#include "bench_table.h"
#include "median.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace catalog = zorv_data::catalog;
namespace json = zorv_core::json;
using namespace zorv_data::store;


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

// A store with the bench table and its seed rows, and the commits of the bench to make on it.
struct Committer {
    std::shared_ptr<SqliteStore> store;
    bool updates = false;
    int rows_per_commit = 0;
    std::int64_t next = 0;
    std::vector<json::Object> last;

    // `seeded`: the file holds the table and its seed rows already.
    Committer(std::string const& path, bool updates, int rows_per_commit, bool seeded = false)
        : store(SqliteStore::open_path(path).value()), updates(updates), rows_per_commit(rows_per_commit),
          next(rows_per_commit + 1), last(std::size_t(rows_per_commit)) {
        for (int i = 0; i < rows_per_commit; ++i)
            last[i] = image(i + 1, "seed");
        if (seeded)
            return;
        Apply make;
        make.catalog = CatalogChange{std::nullopt, {CreateTable{catalog::TableId{1}}}, bench_catalog()};
        store->apply(Stamp::make("person:m1", "Make"), make).value();
        Apply seed;
        for (int i = 0; i < rows_per_commit; ++i)
            seed.rows.push_back(GuardedRow{std::nullopt, last[i], catalog::TableId{1}, i + 1});
        store->apply(Stamp::make("person:m1", "Seed"), seed).value();
    }

    // The next commit's change set.
    Apply change_set() {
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
        return change;
    }
    bool apply(Apply const& change) { return bool(store->apply(Stamp::make("person:m1", "Bench"), change)); }
    bool commit() { return apply(change_set()); }
};

void StoreCommit(benchmark::State& state) {
    Committer committer(bench_file("store"), state.range(0) == 1, int(state.range(1)));
    std::optional<Apply> change;
    for (auto _ : state) {
        state.PauseTiming();
        change = committer.change_set();
        state.ResumeTiming();
        if (!committer.apply(*change))
            state.SkipWithError("apply failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

// One statement as the store ran it: its text with parameters, and the values bound.
using Bound = std::variant<std::monostate, std::int64_t, double, std::string, std::vector<unsigned char>>;
struct Statement {
    std::string sql;
    std::map<int, Bound> values;
};

// Reads the literal SQLite wrote for a parameter in an expanded statement.
Bound literal(std::string_view text, std::size_t& at) {
    if (text.substr(at, 4) == "NULL") {
        at += 4;
        return std::monostate{};
    }
    if (text[at] == '\'') {
        std::string out;
        for (++at; at < text.size(); ++at) {
            if (text[at] == '\'' && (at + 1 >= text.size() || text[at + 1] != '\''))
                break;
            if (text[at] == '\'')
                ++at;
            out += text[at];
        }
        ++at;
        return out;
    }
    if (text[at] == 'x' && at + 1 < text.size() && text[at + 1] == '\'') {
        std::vector<unsigned char> out;
        for (at += 2; text[at] != '\''; at += 2)
            out.push_back(static_cast<unsigned char>(std::stoi(std::string(text.substr(at, 2)), nullptr, 16)));
        ++at;
        return out;
    }
    auto end = at;
    while (end < text.size() && std::string_view("+-0123456789.eE").find(text[end]) != std::string_view::npos)
        ++end;
    auto number = std::string(text.substr(at, end - at));
    at = end;
    if (number.find_first_of(".eE") != std::string::npos)
        return std::stod(number);
    return static_cast<std::int64_t>(std::stoll(number));
}

// The values of the template's ?N parameters, read from where the expanded text has them.
Statement statement_of(std::string_view sql, std::string_view expanded) {
    Statement out{std::string(sql), {}};
    std::size_t t = 0, e = 0;
    char quote = 0;
    int sequence = 0;
    while (t < sql.size() && e < expanded.size()) {
        char const c = sql[t];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            std::size_t digits = t + 1;
            while (digits < sql.size() && sql[digits] >= '0' && sql[digits] <= '9')
                ++digits;
            int const index = digits > t + 1 ? std::stoi(std::string(sql.substr(t + 1, digits - t - 1))) : ++sequence;
            sequence = std::max(sequence, index);
            t = digits;
            out.values[index] = literal(expanded, e);
            continue;
        }
        ++t;
        ++e;
    }
    return out;
}

struct Capture {
    std::vector<std::vector<Statement>> commits;  // the first: what ran before the first commit
};
Capture* capturing = nullptr;

int traced(unsigned, void*, void* statement, void* text) {
    auto const* sql = static_cast<char const*>(text);
    if (!capturing || std::string_view(sql).starts_with("--"))  // a trigger's body runs by itself
        return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    char* expanded = sqlite3_expanded_sql(stmt);
    capturing->commits.back().push_back(statement_of(sqlite3_sql(stmt), expanded ? expanded : ""));
    sqlite3_free(expanded);
    return 0;
}

void trace_each_connection(sqlite3* db, char const**, void const*) { sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traced, nullptr); }

// Commits of 100 rows, and of 10,000.
constexpr int replayed_commits = 200;
constexpr int replayed_large_commits = 10;
int commits_of(int rows_per_commit) { return rows_per_commit > 100 ? replayed_large_commits : replayed_commits; }

// The store's statements for the commits of a run, and a copy of its file as it was
// before the first of them.
struct Replay {
    std::string copy;
    Capture capture;
};

Replay const& replay_of(bool updates, int rows_per_commit) {
    static std::map<std::pair<bool, int>, Replay> made;
    if (auto found = made.find({updates, rows_per_commit}); found != made.end())
        return found->second;
    auto const name = std::string(updates ? "replay-updates-" : "replay-inserts-") + std::to_string(rows_per_commit);
    auto const path = bench_file(name);
    { Committer seeded(path, updates, rows_per_commit); }  // its closing folds the write-ahead log into the file
    Replay replay{bench_file(name + "-copy"), {}};
    std::filesystem::copy_file(path, replay.copy);
    replay.capture.commits.emplace_back();
    capturing = &replay.capture;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(trace_each_connection));
    {
        // The bench's commits from the copy's state, on a store whose statements are traced.
        Committer committer(path, updates, rows_per_commit, true);
        for (int i = 0; i < commits_of(rows_per_commit); ++i) {
            replay.capture.commits.emplace_back();
            if (!committer.commit())
                std::abort();
        }
    }
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(trace_each_connection));
    capturing = nullptr;
    return made.emplace(std::pair(updates, rows_per_commit), std::move(replay)).first->second;
}

// A copy of the store's file as it was before the bench's commits, on a raw connection
// that runs the store's statements through prepared statements kept by their text, the
// store's opening (its settings) first.
class ReplayedFile {
public:
    explicit ReplayedFile(Replay const& replay, std::string const& name) {
        auto const file = bench_file(name);
        std::filesystem::copy_file(replay.copy, file);
        sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        if (!zorv_data::sqlite::add_functions(m_db))
            std::abort();
        run(replay.capture.commits.front());
    }
    ReplayedFile(ReplayedFile const&) = delete;
    ReplayedFile& operator=(ReplayedFile const&) = delete;
    ~ReplayedFile() {
        for (auto& [sql, stmt] : m_prepared)
            sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }

    // False, with the connection's error, when a statement failed.
    bool run(std::vector<Statement> const& statements) {
        for (auto const& statement : statements)
            if (!run(statement))
                return false;
        return true;
    }
    char const* error() const { return sqlite3_errmsg(m_db); }

private:
    bool run(Statement const& statement) {
        auto& stmt = m_prepared[statement.sql];
        if (!stmt && sqlite3_prepare_v3(m_db, statement.sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            return false;
        for (auto const& [index, value] : statement.values) {
            if (auto const* n = std::get_if<std::int64_t>(&value))
                sqlite3_bind_int64(stmt, index, *n);
            else if (auto const* d = std::get_if<double>(&value))
                sqlite3_bind_double(stmt, index, *d);
            else if (auto const* text = std::get_if<std::string>(&value))
                sqlite3_bind_text(stmt, index, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
            else if (auto const* blob = std::get_if<std::vector<unsigned char>>(&value))
                sqlite3_bind_blob(stmt, index, blob->data(), static_cast<int>(blob->size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(stmt, index);
        }
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    }

    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*> m_prepared;
};

void ReplayedCommit(benchmark::State& state) {
    auto const& replay = replay_of(state.range(0) == 1, int(state.range(1)));
    ReplayedFile replayed(replay, "replayed");
    std::size_t at = 1;
    for (auto _ : state) {
        if (at == replay.capture.commits.size()) {
            state.SkipWithError("more iterations than commits were replayed");
            break;
        }
        if (!replayed.run(replay.capture.commits[at])) {
            state.SkipWithError(replayed.error());
            break;
        }
        ++at;
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
    state.counters["statements"] = static_cast<double>(replay.capture.commits.back().size());
}

// The store's commit and the replay of the statements it ran for the same commit in turn,
// each timed on its own, so that both sides of the ratio meet the same load of a shared
// machine. The store commits on a copy of the file the replay started from, so it runs
// the very statements that are replayed. The counters are the medians of each side's
// times (µs) and their ratio.
void CommitInTurn(benchmark::State& state) {
    bool const updates = state.range(0) == 1;
    int const rows_per_commit = int(state.range(1));
    auto const& replay = replay_of(updates, rows_per_commit);
    auto const path = bench_file("in-turn");
    std::filesystem::copy_file(replay.copy, path);
    Committer committer(path, updates, rows_per_commit, true);
    ReplayedFile replayed(replay, "in-turn-replayed");
    std::optional<Apply> change;
    std::vector<double> store_us, replayed_us;
    using clock = std::chrono::steady_clock;
    std::size_t at = 1;
    for (auto _ : state) {
        if (at == replay.capture.commits.size()) {
            state.SkipWithError("more iterations than commits were replayed");
            break;
        }
        state.PauseTiming();
        change = committer.change_set();
        state.ResumeTiming();
        auto const start = clock::now();
        bool const applied = committer.apply(*change);
        auto const between = clock::now();
        bool const ran = replayed.run(replay.capture.commits[at]);
        auto const end = clock::now();
        if (!applied || !ran) {
            state.SkipWithError(applied ? replayed.error() : "apply failed");
            break;
        }
        store_us.push_back(std::chrono::duration<double, std::micro>(between - start).count());
        replayed_us.push_back(std::chrono::duration<double, std::micro>(end - between).count());
        ++at;
    }
    auto const store_median = zorv_bench::median(store_us);
    auto const replayed_median = zorv_bench::median(replayed_us);
    state.counters["store_us"] = store_median;
    state.counters["replayed_us"] = replayed_median;
    state.counters["ratio"] = replayed_median > 0 ? store_median / replayed_median : 0;
}

void RawCommit(benchmark::State& state) {
    bool const updates = state.range(0) == 1;
    int const rows_per_commit = int(state.range(1));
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

#define ZORV_COMMITS(name)                                                                                 \
    BENCHMARK(name)->ArgsProduct({{0, 1}, {100}})->ArgNames({"updates", "rows"})->Iterations(replayed_commits); \
    BENCHMARK(name)->ArgsProduct({{0, 1}, {10000}})->ArgNames({"updates", "rows"})->Iterations(replayed_large_commits)->Unit(benchmark::kMillisecond)
ZORV_COMMITS(StoreCommit);
ZORV_COMMITS(RawCommit);
ZORV_COMMITS(ReplayedCommit);
ZORV_COMMITS(CommitInTurn);
