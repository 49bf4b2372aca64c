// commits: opening and finishing a commit inside the store's write transaction.
//
// A commit is open between begin() and finish(): `_zorv_writing` names it, and the
// change-log triggers file every row change under it. finish() records it (commit row,
// touched tables, referred files) or drops it when it changed nothing and was not asked
// to be kept; either way `_zorv_writing` is cleared. A dropped commit's id is free again:
// ids are one past the largest kept one. Everything runs on the caller's connection and
// transaction; a failure is returned at once and the caller rolls the transaction back.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/store/stamp.h"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace zorv_data::history {

using store::ChangeId;

// What the work of a commit did besides changing rows through logged statements.
struct Made {
    std::vector<std::string> apps;          // whose sources were recorded, in that order
    std::optional<catalog::Catalog> catalog; // the new catalog, when one was recorded
    std::set<catalog::TableId> tables;      // named by the catalog change's steps
    std::uint64_t rows = 0;                 // rows the statements changed
    bool space_changed = false;
    bool words_alone = false;               // keep the commit although it changes nothing
};

// SQLite's clock as milliseconds since 1970 (UTC), written into statements.
inline constexpr std::string_view now_expression = "CAST(round((julianday('now') - 2440587.5) * 86400000.0) AS INTEGER)";

zorv_core::Result<ChangeId, DataError> begin(driver::Sql& sql, store::Stamp const& stamp);

// The touched tables, ordered by id, when the commit was recorded; nothing when dropped.
// `tables` is the catalog as of this commit.
zorv_core::Result<std::optional<std::set<catalog::TableId>>, DataError>
finish(driver::Sql& sql, ChangeId id, store::Stamp const& stamp, store::CommitKind kind,
       std::optional<ChangeId> undoes, Made const& made, std::span<catalog::CatalogTable const> tables);

zorv_core::Result<std::uint64_t, DataError> rows_the_last_statement_changed(driver::Sql& sql);
zorv_core::Result<std::int64_t, DataError> now_ms(driver::Sql& sql);
zorv_core::Result<std::optional<ChangeId>, DataError> last_commit(driver::Sql& sql);
zorv_core::Result<std::uint64_t, DataError> commits(driver::Sql& sql);

// A commit id as SQLite stores it: above the signed range it is clamped to the largest.
driver::SqlValue change_id_value(ChangeId id);
// The first cell of the first row as an integer, when it is one.
std::optional<std::int64_t> first_integer(driver::SqlRows const& rows);

}
