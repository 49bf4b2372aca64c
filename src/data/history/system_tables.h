// system_tables: the `_zorv_` tables every space file holds beside the app tables.
//
// prepare() runs a fixed list of statements, each harmless on a file that already has the
// tables; an opening runs it when the file's header does not say it ran already. It opens no transaction: the store runs it inside
// one, so a file never keeps half of the tables. Every table is STRICT; the singleton
// tables (`_zorv_writing`, `_zorv_index_written`, `_zorv_restoring`) are keyed by a
// column `one` constrained to 1. The activity log refuses every update and delete.
#pragma once

#include "core/result.h"
#include "data/data_error.h"
#include "data/driver.h"

#include <array>
#include <string_view>

namespace zorv_data::history {

extern std::array<std::string_view, 36> const system_table_statements;

// Runs the statements in order; the first failure stops it and is returned. At the end
// the file's header records the version of the statements (SQLite's user_version).
zorv_core::Result<void, DataError> prepare(driver::Sql& sql);
// Whether prepare() of these very statements already ran on the file, so that an opening
// need not run them again.
zorv_core::Result<bool, DataError> prepared(driver::Sql& sql);

// The restore marker: its one row stands from the start of a restore to its successful end,
// and a store refuses to open a file that holds it.
zorv_core::Result<void, DataError> begin_restore(driver::Sql& sql);
zorv_core::Result<void, DataError> end_restore(driver::Sql& sql);
// Whether a restore began in this file and never finished.
zorv_core::Result<bool, DataError> restore_unfinished(driver::Sql& sql);

}
