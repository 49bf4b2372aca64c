// A store file holding the people tables of a space, for the members, roles, audit and
// invitation tests. The tables are declared as the store declares them.
#pragma once

#include "data/sqlite/file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace members_fixture {

using zorv_data::driver::SqlValue;
using zorv_data::sqlite::SqliteFile;
using Rows = std::vector<std::vector<SqlValue>>;

// The order counts, as each statement runs on its own: the first row of _zorv_index_written and
// the two triggers need their tables to exist. Running the list again on a file that has them
// changes nothing, since the row is inserted with DO NOTHING and a through that has moved on is
// kept. The tables are STRICT, so a value of the wrong type is an error instead of being stored as
// it comes. _zorv_index_due has no AUTOINCREMENT, so SQLite itself would number an emptied queue
// from 1 again; the through mark is what outlives the rows.
inline constexpr std::string_view tables[] = {
    "CREATE TABLE IF NOT EXISTS _zorv_sources (app TEXT NOT NULL, commit_id INTEGER NOT NULL, "
    "PRIMARY KEY (app, commit_id)) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_source_files (app TEXT NOT NULL, commit_id INTEGER NOT NULL, path TEXT NOT NULL, "
    "content BLOB NOT NULL, PRIMARY KEY (app, commit_id, path)) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_members (id TEXT PRIMARY KEY, name TEXT NOT NULL, color TEXT NOT NULL, "
    "joined_at INTEGER NOT NULL, last_seen_at INTEGER NOT NULL, left_at INTEGER) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_roles (member TEXT NOT NULL, role TEXT NOT NULL, PRIMARY KEY (member, role)) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_changers (app TEXT PRIMARY KEY, changers TEXT NOT NULL) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_users (app TEXT PRIMARY KEY, users TEXT NOT NULL) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_stored (app TEXT NOT NULL, member TEXT NOT NULL, key TEXT NOT NULL, "
    "value TEXT NOT NULL, PRIMARY KEY (app, member, key)) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_writes (member TEXT NOT NULL, id TEXT NOT NULL, commit_id INTEGER, "
    "rows INTEGER NOT NULL, at INTEGER NOT NULL, digest TEXT, PRIMARY KEY (member, id)) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_calls (member TEXT NOT NULL, id TEXT NOT NULL, answer TEXT NOT NULL, "
    "at INTEGER NOT NULL, PRIMARY KEY (member, id)) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_invitations (code_hash TEXT PRIMARY KEY, id TEXT NOT NULL UNIQUE, "
    "made_by TEXT NOT NULL, made_at INTEGER NOT NULL, expires_at INTEGER NOT NULL, whom TEXT NOT NULL, "
    "role TEXT NOT NULL, domain TEXT, uses INTEGER NOT NULL, taken_back_at INTEGER) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_invitation_waits (code_hash TEXT NOT NULL, account TEXT NOT NULL, "
    "name TEXT NOT NULL, since INTEGER NOT NULL, PRIMARY KEY (code_hash, account)) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_audit (seq INTEGER PRIMARY KEY, at INTEGER NOT NULL, member TEXT NOT NULL, "
    "name TEXT NOT NULL, device TEXT NOT NULL, what TEXT NOT NULL, hash TEXT NOT NULL) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_index_due (seq INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_index_written (one INTEGER PRIMARY KEY CHECK (one = 1), "
    "through INTEGER NOT NULL) STRICT",
    "INSERT INTO _zorv_index_written (one, through) VALUES (1, 0) ON CONFLICT (one) DO NOTHING",
    "CREATE TRIGGER IF NOT EXISTS _zorv_audit_never_changed BEFORE UPDATE ON _zorv_audit BEGIN "
    "SELECT RAISE(ABORT, 'an entry of the activity log is never changed'); END",
    "CREATE TRIGGER IF NOT EXISTS _zorv_audit_never_removed BEFORE DELETE ON _zorv_audit BEGIN "
    "SELECT RAISE(ABORT, 'an entry of the activity log is never removed'); END",
};

// ASSERT needs a function returning void and leaves that function alone. After a failed statement
// the test goes on, already marked as failed.
inline void run(SqliteFile& db, std::string_view sql, std::vector<SqlValue> const& values = {}) {
    auto done = db.execute(sql, values);
    ASSERT_TRUE(done) << sql << ": " << done.error().to_string();
}

// Returns a value, so it can only use EXPECT. A failed query gives no rows, which a check for
// emptiness would accept, but the failure has been reported by then.
inline Rows rows(SqliteFile& db, std::string_view sql, std::vector<SqlValue> const& values = {}) {
    auto read = db.query(sql, values);
    EXPECT_TRUE(read) << sql << ": " << (read ? "" : read.error().to_string());
    return read ? read->rows : Rows{};
}

// One execute for each statement, so a failure names the statement it came from.
inline void make_tables(SqliteFile& db) {
    for (auto statement : tables)
        run(db, statement);
}

// With the default path SQLite gives each connection a database of its own that ends with it, so
// tests share no rows. A path to a file keeps the rows, and opening it again finds its tables in
// place.
inline SqliteFile store(std::string const& path = ":memory:") {
    auto db = SqliteFile::open(path).value();
    make_tables(db);
    return db;
}

}
