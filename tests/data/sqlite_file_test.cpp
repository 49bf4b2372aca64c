/*
 * Exercises a SQLite connection: binding values, reading cells, caching statements, transactions
 * and errors. Most tests open a fresh in-memory database, fill it through a helper that reports
 * SQLite's error, and read it back; two use a file, because they need a second connection or a
 * reopening. Prepared statements are kept between calls, so several tests check that one stopped
 * early or failed doesn't block a later DROP TABLE, and that one prepared before a schema change
 * reads the new columns. Reads by row hand out views, which the callbacks copy before they return.
 */
#include "data/sqlite/file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

using namespace zorv_data;
using driver::SqlValue;
using sqlite::SqliteFile;

namespace {

// An in-memory database belongs to its one connection, so each call starts empty and tests can't
// see each other's tables.
SqliteFile memory() { return SqliteFile::open(":memory:").value(); }

// A failed ASSERT leaves only this helper, so the calling test goes on after it; the failure is
// still recorded with SQLite's message.
void run(SqliteFile& db, std::string_view sql) {
    auto done = db.execute(sql, {});
    ASSERT_TRUE(done) << done.error().to_string();
}

}

TEST(SqliteFile, ExecuteRefusesStatementsThatYieldRows) {
    auto db = memory();
    run(db, "CREATE TABLE t (a INTEGER) STRICT");
    // The same SELECT passes on an empty table and fails once a row exists: what counts is a row
    // coming back, not the kind of statement.
    EXPECT_TRUE(db.execute("SELECT a FROM t", {}));  // no row
    run(db, "INSERT INTO t VALUES (1)");
    EXPECT_FALSE(db.execute("SELECT a FROM t", {}));
}

TEST(SqliteFile, BindsByPositionAndReadsEveryCellType) {
    auto db = memory();
    // One value for each SQLite storage class. The blob holds a zero byte, so it survives only if
    // its length is carried along and not found by looking for a terminator.
    SqlValue const values[] = {nullptr, std::int64_t{-7}, 1.5, std::string("é"), driver::Blob{{0, 255}}};
    auto rows = db.query("SELECT ?1 AS n, ?2, ?3, ?4, ?5", values);
    ASSERT_TRUE(rows) << rows.error().to_string();
    EXPECT_EQ(rows->columns.at(0), "n");
    EXPECT_EQ(rows->rows.at(0), std::vector<SqlValue>(std::begin(values), std::end(values)));
}

TEST(SqliteFile, EmptyBlobsAndTextsStayEmptyNotNull) {
    auto db = memory();
    // SQLite binds a null pointer as NULL even when the length is zero, and an empty container may
    // hand out just such a pointer. In that case typeof(?1) would be null instead of blob.
    SqlValue const values[] = {driver::Blob{}, std::string()};
    auto rows = db.query("SELECT typeof(?1), length(?1), typeof(?2)", values);
    ASSERT_TRUE(rows) << rows.error().to_string();
    EXPECT_EQ(rows->rows.at(0), (std::vector<SqlValue>{std::string("blob"), std::int64_t{0}, std::string("text")}));
}

TEST(SqliteFile, RefusesTheWrongNumberOfValues) {
    auto db = memory();
    SqlValue const values[] = {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}, std::int64_t{4}};
    // The highest parameter is ?3, so exactly three values are wanted: two and four are both
    // refused. SQLite itself would read a parameter left unbound as NULL.
    EXPECT_FALSE(db.query("SELECT ?1, ?2, ?3", std::span(values, 2)));
    EXPECT_FALSE(db.query("SELECT ?1, ?2, ?3", std::span(values, 4)));
    EXPECT_TRUE(db.query("SELECT ?1, ?2, ?3", std::span(values, 3)));
}

TEST(SqliteFile, InvalidUtf8ReadsWithReplacements) {
    struct Case { std::string_view hex; std::string text; };
    // The byte ff can't occur in UTF-8, so it is replaced by U+FFFD, the bytes EF BF BD: 61 ff 62
    // reads as a, the replacement, b. The literal is split before b because b is a hex digit and
    // would otherwise join the escape.
    Case const cases[] = {
        {"61ff62", "a\xEF\xBF\xBD" "b"},
        {"6162636465666768ff", "abcdefgh\xEF\xBF\xBD"},              // past the first eight bytes
        {"616263646566676869c3a9", "abcdefghi\xC3\xA9"},              // valid two-byte UTF-8 in the tail
        {"6162636465666768696a6b6c6d6e6f70", "abcdefghijklmnop"},  // ASCII, two whole words
    };
    auto db = memory();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.hex);
        // The cast turns raw bytes into TEXT without checking them, which is how invalid UTF-8
        // gets into a cell.
        auto rows = db.query("SELECT CAST(x'" + std::string(c.hex) + "' AS TEXT)", {});
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->rows.at(0).at(0), SqlValue(c.text));
    }
}

TEST(SqliteFile, QueryAtMostStopsEarly) {
    auto db = memory();
    run(db, "CREATE TABLE t (a INTEGER) STRICT");
    run(db, "INSERT INTO t VALUES (1), (2), (3)");
    // A limit of 1 gives one of the three rows, with the column names still filled in.
    auto rows = db.query_at_most("SELECT a FROM t ORDER BY a", {}, 1);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rows.size(), 1u);
    EXPECT_EQ(rows->columns, std::vector<std::string>{"a"});
}

TEST(SqliteFile, EachRowHandsOverRowsAsTheyAreReadAndStopsEarly) {
    auto db = memory();
    run(db, "CREATE TABLE t (a INTEGER, b TEXT) STRICT");
    run(db, "INSERT INTO t VALUES (1, 'x'), (2, 'y'), (3, 'z')");
    std::vector<std::vector<SqlValue>> seen;
    // The limit of 2 ends the read with the third row unread, which leaves the statement in
    // mid-result for the DROP TABLE below.
    auto read = db.each_row("SELECT a, b FROM t ORDER BY a", {}, 2,
                            [&](std::span<std::string const> names, std::span<driver::CellView const> cells) {
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), (std::vector<std::string>{"a", "b"}));
        auto& row = seen.emplace_back();
        // The cells are views, so value_of turns each into a value that can be kept after the
        // callback.
        for (auto const& cell : cells)
            row.push_back(driver::value_of(cell));
    });
    ASSERT_TRUE(read) << read.error().to_string();
    EXPECT_EQ(seen, (std::vector<std::vector<SqlValue>>{{std::int64_t{1}, "x"}, {std::int64_t{2}, "y"}}));
    // The statement was reset although it had rows left: the table can be dropped.
    run(db, "DROP TABLE t");
}

// Cells read in place are the cells a query copies, two repaired texts of one row each
// keeping its own repair.
TEST(SqliteFile, EachRowSeesTheCellsAQueryReads) {
    auto db = memory();
    // The first two cells both need repair: 61ff becomes a and a replacement, ff62 a replacement
    // and b. If the second repair reused the first one's buffer, the first view would show the
    // wrong text.
    std::string const sql = "SELECT CAST(x'61ff' AS TEXT), CAST(x'ff62' AS TEXT), x'00ff', x'', 2.5, NULL, 'é'";
    auto const queried = db.query(sql, {});
    ASSERT_TRUE(queried) << queried.error().to_string();
    std::vector<SqlValue> seen;
    ASSERT_TRUE(db.each_row(sql, {}, 1, [&](std::span<std::string const>, std::span<driver::CellView const> cells) {
        for (auto const& cell : cells)
            seen.push_back(driver::value_of(cell));
    }));
    EXPECT_EQ(seen, queried->rows.at(0));
    EXPECT_EQ(seen.at(0), SqlValue(std::string("a\xEF\xBF\xBD")));
    EXPECT_EQ(seen.at(1), SqlValue(std::string("\xEF\xBF\xBD" "b")));

    // Rows whose first repair comes late, after a text read in place: each row's views
    // hold while the row is read, the repairs of an earlier row being made again.
    run(db, "CREATE TABLE t (n INTEGER, a TEXT, b TEXT) STRICT");
    // Row 2 reads a in place and then repairs b, row 3 repairs both cells and row 4 neither, so
    // the room for repairs is first needed in the middle of a row and later goes unused.
    run(db, "INSERT INTO t VALUES (1, 'a', 'b'), (2, 'c', CAST(x'ff64' AS TEXT)), "
            "(3, CAST(x'65ff' AS TEXT), CAST(x'ff' AS TEXT)), (4, 'f', 'g')");
    std::vector<std::vector<SqlValue>> rows;
    ASSERT_TRUE(db.each_row("SELECT a, b FROM t ORDER BY n", {}, 10,
                            [&](std::span<std::string const>, std::span<driver::CellView const> cells) {
        rows.push_back({driver::value_of(cells[0]), driver::value_of(cells[1])});
    }));
    std::string const bad = "\xEF\xBF\xBD";
    EXPECT_EQ(rows, (std::vector<std::vector<SqlValue>>{
                        {"a", "b"}, {"c", bad + "d"}, {"e" + bad, bad}, {"f", "g"}}));
}

// The names and cells a cached statement reads follow the table when a column is added
// to it, by row and by query alike.
TEST(SqliteFile, ReadsFollowTheSchema) {
    auto db = memory();
    run(db, "CREATE TABLE t (a INTEGER) STRICT");
    run(db, "INSERT INTO t VALUES (1)");
    // Both lambdas send the same SQL text each time, so the second round meets the statement
    // cached in the first. They also check that there are as many cells as names.
    auto names_read = [&] {
        std::vector<std::string> seen;
        std::size_t width = 0;
        EXPECT_TRUE(db.each_row("SELECT * FROM t", {}, 1, [&](std::span<std::string const> names, std::span<driver::CellView const> cells) {
            seen.assign(names.begin(), names.end());
            width = cells.size();
        }));
        EXPECT_EQ(width, seen.size());
        return seen;
    };
    auto queried = [&] {
        auto rows = db.query("SELECT * FROM t", {});
        EXPECT_TRUE(rows);
        EXPECT_EQ(rows->rows.at(0).size(), rows->columns.size());
        return rows->columns;
    };
    EXPECT_EQ(names_read(), std::vector<std::string>{"a"});
    EXPECT_EQ(queried(), std::vector<std::string>{"a"});
    run(db, "ALTER TABLE t ADD COLUMN b TEXT");
    // SQLite prepares a statement again when it is stepped after a schema change, and the star
    // then covers two columns. Names or a column count taken before that step would still describe
    // one.
    EXPECT_EQ(names_read(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(queried(), (std::vector<std::string>{"a", "b"}));
}

// A cached statement stopped after its first row, or one that failed, must be reset:
// otherwise it stays active and DROP TABLE fails with "database table is locked".
TEST(SqliteFile, CachedStatementsNeverStayActive) {
    auto db = memory();
    run(db, "CREATE TABLE t (a INTEGER NOT NULL) STRICT");
    run(db, "INSERT INTO t VALUES (1), (2)");
    // Two rows exist and one is taken, so SQLite hasn't reported the end of the statement when the
    // call returns.
    ASSERT_TRUE(db.query_at_most("SELECT a FROM t", {}, 1));
    EXPECT_FALSE(db.execute("INSERT INTO t VALUES (NULL)", {}));
    run(db, "DROP TABLE t");
}

TEST(SqliteFile, FailuresCarrySqlitesMessageAndCode) {
    auto db = memory();
    run(db, "CREATE TABLE t (a INTEGER NOT NULL) STRICT");
    auto failed = db.execute("INSERT INTO t VALUES (NULL)", {});
    ASSERT_FALSE(failed);
    // Stops the test before the pointer is dereferenced below.
    ASSERT_NE(failed.error().failure(), nullptr);
    EXPECT_EQ(failed.error().to_string(), "NOT NULL constraint failed: t.a");
    // The extended code is expected: 19 for a constraint plus 5 x 256 for NOT NULL makes 1299. The
    // basic code would be just 19.
    EXPECT_EQ(failed.error().failure()->sqlite_code, 1299);  // SQLITE_CONSTRAINT_NOTNULL
    EXPECT_FALSE(db.execute("SELEC 1", {}));
    // The two are the CREATE TABLE and the INSERT; failing while it runs doesn't keep a statement
    // out of the cache.
    EXPECT_EQ(db.cached_statements(), 2u);  // the statement that did not prepare is not cached
}

TEST(SqliteFile, CacheKeepsSixteenStatements) {
    auto db = memory();
    // Each number makes a different SQL text, so no call reuses an earlier statement and the cache
    // has to drop some to stay at its size.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(db.query("SELECT " + std::to_string(i), {}));
    EXPECT_EQ(db.cached_statements(), SqliteFile::cache_size);
}

TEST(SqliteFile, TransactionCommitsValuesAndRollsBackErrors) {
    auto db = memory();
    run(db, "CREATE TABLE t (a INTEGER) STRICT");
    // The insert itself succeeds; the error returned afterwards is what undoes it, and the caller
    // gets that error unchanged.
    auto refused = db.transaction([](driver::Sql& sql) -> zorv_core::Result<int, DataError> {
        ZORV_TRY(sql.execute("INSERT INTO t VALUES (1)", {}));
        return zorv_core::make_unexpected(DataError::refused("no"));
    });
    EXPECT_EQ(refused.error(), DataError::refused("no"));
    auto kept = db.transaction([](driver::Sql& sql) -> zorv_core::Result<int, DataError> {
        ZORV_TRY(sql.execute("INSERT INTO t VALUES (2)", {}));
        return 2;
    });
    EXPECT_EQ(kept.value(), 2);
    EXPECT_FALSE(db.in_transaction());
    auto rows = db.query("SELECT a FROM t", {}).value();
    // Only 2 is left, so the first insert was rolled back and the second committed.
    EXPECT_EQ(rows.rows, (std::vector<std::vector<SqlValue>>{{std::int64_t{2}}}));
}

// Another connection holding the write lock: SQLite waits out the busy timeout, then the
// transaction fails as a plain failure with SQLite's code, having changed nothing.
TEST(SqliteFile, ATransactionWaitsForABusyFileThenFails) {
    // Two connections must share one database, which needs a file. The process id in the name
    // keeps test runs at the same time apart.
    auto const path = std::filesystem::temp_directory_path() / ("zorv-busy-" + std::to_string(::getpid()) + ".sqlite");
    auto holder = SqliteFile::open(path.string()).value();
    run(holder, "CREATE TABLE t (a INTEGER) STRICT");
    auto waiter = SqliteFile::open(path.string()).value();
    // IMMEDIATE takes the write lock at once, before any write. The table is created earlier, so
    // the waiter can only fail on the lock.
    run(holder, "BEGIN IMMEDIATE");
    auto const began = std::chrono::steady_clock::now();
    auto busy = waiter.transaction([](driver::Sql& sql) -> zorv_core::Result<int, DataError> {
        ZORV_TRY(sql.execute("INSERT INTO t VALUES (1)", {}));
        return 1;
    });
    // A lower bound alone: it shows that the call waited instead of failing straight away, and a
    // slow machine can't break it.
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(4500));
    ASSERT_FALSE(busy);
    ASSERT_NE(busy.error().failure(), nullptr) << busy.error().diagnostic();
    // The low byte is the basic code. An extended one such as 261, which is 5 + 256, also gives 5.
    EXPECT_EQ(busy.error().failure()->sqlite_code & 0xff, 5);  // SQLITE_BUSY
    EXPECT_EQ(busy.error().to_string().find(path.string()), std::string::npos) << "the path is for the log";
    EXPECT_FALSE(waiter.in_transaction());
    run(holder, "COMMIT");
    // Read after the holder's commit has released the lock, so an empty table means the waiter's
    // insert left nothing behind.
    EXPECT_TRUE(waiter.query("SELECT a FROM t", {}).value().rows.empty());
    std::filesystem::remove(path);
}

TEST(SqliteFile, LimitsAreSet) {
    auto db = memory();
    // Six additions to the first SELECT make seven terms. SQLite's default limit is 500, so the
    // refusal shows that the connection set a lower one.
    std::string many = "SELECT 1";
    for (int i = 0; i < 6; ++i)
        many += " UNION SELECT 1";
    auto failed = db.query(many, {});
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().to_string().find("too many terms in compound SELECT"), std::string::npos);
}

TEST(SqliteFile, OpensAFileAndRefusesNulInPath) {
    auto const path = std::filesystem::temp_directory_path() / ("zorv-file-" + std::to_string(::getpid()) + ".sqlite");
    {
        // The block closes this connection before the file is opened again, so the table must be
        // found on disk.
        auto db = SqliteFile::open(path.string());
        ASSERT_TRUE(db);
        run(*db, "CREATE TABLE t (a INTEGER) STRICT");
    }
    EXPECT_TRUE(SqliteFile::open(path.string())->query("SELECT a FROM t", {}));
    std::filesystem::remove(path);
    // The explicit length keeps the zero byte in the string. Passed on as a C string, the path
    // would end at a and open a different file.
    EXPECT_FALSE(SqliteFile::open(std::string("a\0b", 3)));
}
