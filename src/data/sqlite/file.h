// file: SqliteFile, the one SQLite connection a store holds to its space file.
//
// Invariants:
// - opened with READWRITE | CREATE | URI | NOMUTEX, extended result codes, a 5000 ms busy
//   timeout and the fixed limits below; it is not safe for two threads at once, so the
//   store serialises every use behind its connection lock;
// - prepared statements are cached by their exact SQL text, at most 16, the least recently
//   used dropped first; a statement that fails to prepare is not cached;
// - every cached statement is reset and its bindings cleared after each use, also when
//   the use failed, so no statement stays active (an active statement makes DROP TABLE
//   fail with "database table is locked");
// - between operations no transaction is open unless the caller began one by hand.
#pragma once

#include "core/result.h"
#include "data/data_error.h"
#include "data/driver.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zorv_data::sqlite {

class SqliteFile final : public driver::Sql {
public:
    static constexpr std::size_t cache_size = 16;

    // Opens (creating when missing) the database at `path`; ":memory:" and "file:" URIs work.
    static zorv_core::Result<SqliteFile, DataError> open(std::string const& path);

    SqliteFile(SqliteFile&&) noexcept;
    SqliteFile& operator=(SqliteFile&&) noexcept;
    ~SqliteFile() override;

    zorv_core::Result<void, DataError> execute(std::string_view sql, std::span<driver::SqlValue const> values) override;
    zorv_core::Result<driver::SqlRows, DataError> query(std::string_view sql,
                                                        std::span<driver::SqlValue const> values) override;
    zorv_core::Result<driver::SqlRows, DataError> query_at_most(std::string_view sql,
                                                                std::span<driver::SqlValue const> values,
                                                                std::size_t most) override;

    zorv_core::Result<void, DataError> each_row(std::string_view sql, std::span<driver::SqlValue const> values,
                                                std::size_t most, EachRow const& each) override;

    // Runs `work(Sql&)` as one write transaction: BEGIN IMMEDIATE, then COMMIT when the work
    // answers a value, ROLLBACK when it answers an error or the commit failed. The work's
    // error comes back unchanged (a refusal stays a refusal).
    template<class Work>
    auto transaction(Work&& work) -> decltype(work(std::declval<driver::Sql&>()));

    // The file's path, "" for a database in memory.
    std::string path() const;
    // Whether a transaction is open (SQLite's autocommit is off).
    bool in_transaction() const;
    // Rows changed by the last statement, as SQLite's changes() gives it.
    std::int64_t changes() const;
    // How many statements the cache holds now.
    std::size_t cached_statements() const { return m_cache.size(); }

    // Stops any statement of this connection still running at `deadline` (it fails as
    // interrupted); none lifts the limit.
    void stop_at(std::optional<std::chrono::steady_clock::time_point> deadline);
    // Whether a statement was stopped since the deadline was set.
    bool stopped() const;
    struct Deadline;  // the progress handler's context

private:
    struct CloseDb { void operator()(sqlite3* db) const; };
    struct FinalizeStatement { void operator()(sqlite3_stmt* statement) const; };
    struct Cached {
        std::string sql;
        std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement;
        std::uint64_t used = 0;
        // The result column names, read once, and SQLite's count of the statement's
        // preparations again (after a schema change) when they were read.
        std::shared_ptr<std::vector<std::string> const> names;
        int prepared_again = -1;
    };
    class Use;

    explicit SqliteFile(sqlite3* db);
    zorv_core::Result<Cached*, DataError> cached(std::string_view sql);
    zorv_core::Result<sqlite3_stmt*, DataError> prepared(std::string_view sql);
    static std::shared_ptr<std::vector<std::string> const> names_of(Cached& cached);
    zorv_core::Result<void, DataError> bind(sqlite3_stmt* statement, std::span<driver::SqlValue const> values);
    zorv_core::Result<driver::SqlRows, DataError> rows(std::string_view sql, std::span<driver::SqlValue const> values,
                                                       std::size_t most);
    template<class Each>
    zorv_core::Result<void, DataError> step_each(sqlite3_stmt* statement, std::size_t most, Each&& each);
    DataError failure() const;
    void rollback_if_open();

    std::unique_ptr<Deadline> m_deadline;  // the progress handler's context while one is set
    std::unique_ptr<sqlite3, CloseDb> m_db;
    std::vector<Cached> m_cache;  // destroyed before m_db, so every statement is finalised first
    std::uint64_t m_clock = 0;    // use counter for the least-recently-used order
};

template<class Work>
auto SqliteFile::transaction(Work&& work) -> decltype(work(std::declval<driver::Sql&>())) {
    using Answer = decltype(work(std::declval<driver::Sql&>()));
    if (auto begun = execute("BEGIN IMMEDIATE", {}); !begun)
        return Answer(zorv_core::make_unexpected(std::move(begun).error()));
    Answer answer = work(static_cast<driver::Sql&>(*this));
    if (!answer) {
        rollback_if_open();
        return answer;
    }
    auto committed = execute("COMMIT", {});
    rollback_if_open();
    if (!committed)
        return Answer(zorv_core::make_unexpected(std::move(committed).error()));
    return answer;
}

}
