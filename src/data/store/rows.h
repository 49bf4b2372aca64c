// rows: running one statement of an app's read or write with JSON values, its SQLite
// failures worded in the catalog's names (errors::explained). Reads answer rows as
// ordered maps from result column name to the JSON value its kind gives.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/sql/lower.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zorv_data::sqlite {
class SqliteFile;
}

namespace zorv_data::store {

// One statement ready to run: one SQLite statement with numbered parameters ?1, ?2, …
// and the JSON values bound to them in order.
struct Statement {
    std::string sql;
    std::vector<zorv_core::json::Value> values;
    bool operator==(Statement const&) const = default;
};

}

namespace zorv_data::store {

// `tables` is the catalog's list of tables, used only to word failures.
zorv_core::Result<void, DataError> execute(driver::Sql& sql, store::Statement const& statement,
                                           std::span<catalog::CatalogTable const> tables);

// Each column takes the kind of the first result column of that name; two answer columns
// of one name give one key, in the place of the first, with the value of the last. Rows
// become objects as they are read, with no list of every row's cells in between.
zorv_core::Result<std::vector<zorv_core::json::Object>, DataError>
query(sqlite::SqliteFile& file, store::Statement const& statement, std::span<sql::ResultColumn const> columns,
      std::span<catalog::CatalogTable const> tables, std::optional<std::size_t> limit);

// Whether any of the ids names a row of the table stored as `physical`.
zorv_core::Result<bool, DataError> any_existing_id(driver::Sql& sql, std::string const& physical,
                                                   std::vector<std::int64_t> const& ids);

}
