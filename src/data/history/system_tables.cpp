/*
 * Sets up the bookkeeping tables of a space file and keeps the marker of a running restore.
 * prepare() runs the statement list in order, adds the one column that older files may lack and
 * last writes a number derived from all that SQL into the file's header. prepared() computes the
 * same number and compares, so an edited statement makes the check fail and the whole list run
 * again. The restore functions work on a table from that list, so they need a file on which it has
 * run.
 */
#include "data/history/system_tables.h"

#include "core/fnv.h"
#include "data/sqlite/change_log.h"

#include <string>

namespace zorv_data::history {

// The order matters: the indexes, the triggers and the INSERT written out here come after the
// table they name. IF NOT EXISTS leaves a table that is already there as it is, so a column added
// to a CREATE TABLE here does not reach an older file by itself; it also needs an ALTER TABLE step
// in prepare(), as `digest` has.
std::array<std::string_view, 36> const system_table_statements = {
    "CREATE TABLE IF NOT EXISTS _zorv_commits (id INTEGER PRIMARY KEY, parent INTEGER, at INTEGER NOT NULL, "
    "author TEXT NOT NULL, intent TEXT NOT NULL, turn TEXT, conversation TEXT, kind TEXT NOT NULL, "
    "undoes INTEGER, member TEXT) STRICT",
    "CREATE INDEX IF NOT EXISTS _zorv_commits_undoes ON _zorv_commits (undoes)",
    "CREATE INDEX IF NOT EXISTS _zorv_commits_turn ON _zorv_commits (turn)",
    "CREATE TABLE IF NOT EXISTS _zorv_commit_tables (commit_id INTEGER NOT NULL, tbl TEXT NOT NULL, "
    "PRIMARY KEY (commit_id, tbl)) STRICT",
    "CREATE INDEX IF NOT EXISTS _zorv_commit_tables_tbl ON _zorv_commit_tables (tbl)",
    sqlite::change_log_statements[0],
    sqlite::change_log_statements[1],
    "CREATE TABLE IF NOT EXISTS _zorv_catalogs (commit_id INTEGER PRIMARY KEY, catalog TEXT NOT NULL) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_sources (app TEXT NOT NULL, commit_id INTEGER NOT NULL, "
    "PRIMARY KEY (app, commit_id)) STRICT",
    "CREATE INDEX IF NOT EXISTS _zorv_sources_commit ON _zorv_sources (commit_id)",
    "CREATE TABLE IF NOT EXISTS _zorv_source_files (app TEXT NOT NULL, commit_id INTEGER NOT NULL, "
    "path TEXT NOT NULL, content BLOB NOT NULL, PRIMARY KEY (app, commit_id, path)) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_templates (app TEXT NOT NULL, commit_id INTEGER NOT NULL, "
    "fingerprint TEXT NOT NULL, parts TEXT NOT NULL, PRIMARY KEY (app, commit_id, fingerprint)) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_plans (app TEXT NOT NULL, fingerprint TEXT NOT NULL, plan TEXT, "
    "refused TEXT, PRIMARY KEY (app, fingerprint)) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_spaces (commit_id INTEGER PRIMARY KEY, definition TEXT NOT NULL) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_members (id TEXT PRIMARY KEY, name TEXT NOT NULL, color TEXT NOT NULL, "
    "joined_at INTEGER NOT NULL, last_seen_at INTEGER NOT NULL, left_at INTEGER) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_roles (member TEXT NOT NULL, role TEXT NOT NULL, "
    "PRIMARY KEY (member, role)) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_changers (app TEXT PRIMARY KEY, changers TEXT NOT NULL) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_users (app TEXT PRIMARY KEY, users TEXT NOT NULL) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_stored (app TEXT NOT NULL, member TEXT NOT NULL, key TEXT NOT NULL, "
    "value TEXT NOT NULL, PRIMARY KEY (app, member, key)) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_file_refs (hash TEXT NOT NULL, commit_id INTEGER NOT NULL, "
    "PRIMARY KEY (hash, commit_id)) STRICT",
    sqlite::change_log_statements[2],
    "CREATE TABLE IF NOT EXISTS _zorv_writes (member TEXT NOT NULL, id TEXT NOT NULL, commit_id INTEGER, "
    "rows INTEGER NOT NULL, at INTEGER NOT NULL, digest TEXT, PRIMARY KEY (member, id)) STRICT",
    "CREATE INDEX IF NOT EXISTS _zorv_writes_at ON _zorv_writes (at)",
    "CREATE TABLE IF NOT EXISTS _zorv_calls (member TEXT NOT NULL, id TEXT NOT NULL, answer TEXT NOT NULL, "
    "at INTEGER NOT NULL, PRIMARY KEY (member, id)) STRICT",
    "CREATE INDEX IF NOT EXISTS _zorv_calls_at ON _zorv_calls (at)",
    "CREATE TABLE IF NOT EXISTS _zorv_restoring (one INTEGER PRIMARY KEY CHECK (one = 1)) STRICT",
    "CREATE TABLE IF NOT EXISTS _zorv_archived (name TEXT PRIMARY KEY, first INTEGER NOT NULL, "
    "last INTEGER NOT NULL, commits INTEGER NOT NULL, from_ms INTEGER NOT NULL, archived_at INTEGER NOT NULL) STRICT",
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
    sqlite::change_log_statements[3],
    "CREATE TRIGGER IF NOT EXISTS _zorv_audit_never_changed BEFORE UPDATE ON _zorv_audit BEGIN "
    "SELECT RAISE(ABORT, 'an entry of the activity log is never changed'); END",
    "CREATE TRIGGER IF NOT EXISTS _zorv_audit_never_removed BEFORE DELETE ON _zorv_audit BEGIN "
    "SELECT RAISE(ABORT, 'an entry of the activity log is never removed'); END",
};

namespace {

// Declares the column as the CREATE TABLE of `_zorv_writes` does, where it is also the last one,
// so an upgraded file and a new file have the same columns in the same order. It must allow NULL,
// because the table may already hold rows and no default is given.
constexpr std::string_view digest_column = "ALTER TABLE _zorv_writes ADD COLUMN digest TEXT";

// The number a file's header keeps once prepare() ran on it: a hash of every statement,
// so that a changed or added statement runs again on the files made before it.
std::int64_t tables_version() {
    // The ALTER TABLE text is not in the list, so it seeds the hash; a change to it changes the
    // version too.
    auto hash = zorv_core::fnv::fnv1a_64(digest_column);
    // Each statement extends the hash of those before it, so moving a statement changes the
    // version as well.
    for (auto statement : system_table_statements)
        hash = zorv_core::fnv::extend(hash, statement);
    // SQLite keeps user_version as a signed 32-bit number, so only the low 31 bits stay and the
    // value is never negative. Setting the lowest bit keeps it from being 0, the number a new file
    // starts with. A hash ending in 0x80000010 is cut to 0x10 and becomes 0x11.
    return static_cast<std::int64_t>(hash & 0x7fffffff) | 1;
}

}

zorv_core::Result<void, DataError> prepare(driver::Sql& sql) {
    for (auto statement : system_table_statements)
        ZORV_TRY(sql.execute(statement, {}));
    // Receipts of stores made before writes kept the digest of their edits gain the column;
    // their old receipts have none and answer a resent id as before.
    auto const digest = ZORV_TRY(
        sql.query_at_most("SELECT 1 FROM pragma_table_info('_zorv_writes') WHERE name = 'digest'", {}, 1));
    // ADD COLUMN has no IF NOT EXISTS and fails on a name the table already has, hence the look at
    // the columns first. A new file got `digest` from its CREATE TABLE and skips this.
    if (digest.rows.empty())
        ZORV_TRY(sql.execute(digest_column, {}));
    return sql.execute("PRAGMA user_version = " + std::to_string(tables_version()), {});
}

zorv_core::Result<bool, DataError> prepared(driver::Sql& sql) {
    auto const found = ZORV_TRY(sql.query_at_most("PRAGMA user_version", {}, 1));
    auto const* version = found.rows.empty() || found.rows.front().empty()
                              ? nullptr
                              : std::get_if<std::int64_t>(&found.rows.front().front());
    // A missing or non-integer value counts as not prepared.
    return version && *version == tables_version();
}

zorv_core::Result<void, DataError> begin_restore(driver::Sql& sql) {
    // A plain INSERT on purpose of the key: with the marker already standing, a second row with
    // `one` = 1 breaks the primary key and the call returns an error.
    return sql.execute("INSERT INTO _zorv_restoring (one) VALUES (1)", {});
}

// Deleting from a table without the marker is no error, so this can run twice.
zorv_core::Result<void, DataError> end_restore(driver::Sql& sql) { return sql.execute("DELETE FROM _zorv_restoring", {}); }

zorv_core::Result<bool, DataError> restore_unfinished(driver::Sql& sql) {
    // On a file without the table the query fails, and the caller gets that error, not false.
    auto rows = ZORV_TRY(sql.query_at_most("SELECT 1 FROM _zorv_restoring", {}, 1));
    return !rows.rows.empty();
}

}
