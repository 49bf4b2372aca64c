// change_log: the two history tables that the change-log triggers of app tables use.
//
// `_zorv_writing` holds exactly one row (its key `one` is constrained to 1). Between
// commits its commit_id and member are NULL; while a commit is written they name the
// commit and the writing member. `_zorv_row_changes` gets one row per changed app row,
// with `seq` assigned by SQLite in the order the changes happened. Because its commit_id
// is NOT NULL, a logged app table can't be written while the singleton row names no
// commit; with the singleton row absent the triggers log nothing.
//
// The statements are harmless on a file that already has the tables.
#pragma once

#include "core/result.h"
#include "data/data_error.h"
#include "data/driver.h"

#include <array>
#include <string_view>

namespace zorv_data::sqlite {

inline constexpr std::array<std::string_view, 4> change_log_statements = {
    "CREATE TABLE IF NOT EXISTS _zorv_row_changes (seq INTEGER PRIMARY KEY, commit_id INTEGER NOT NULL, "
    "tbl TEXT NOT NULL, row INTEGER NOT NULL, op TEXT NOT NULL, before TEXT, after TEXT) STRICT",
    "CREATE INDEX IF NOT EXISTS _zorv_row_changes_commit ON _zorv_row_changes (commit_id)",
    "CREATE TABLE IF NOT EXISTS _zorv_writing (one INTEGER PRIMARY KEY CHECK (one = 1), commit_id INTEGER, "
    "member TEXT) STRICT",
    "INSERT INTO _zorv_writing (one) VALUES (1) ON CONFLICT (one) DO NOTHING",
};

// Runs the statements in order; the first failure is returned.
zorv_core::Result<void, DataError> create_change_log(driver::Sql& sql);

}
