// layout: the fixed, ordered list of the system tables that snapshots carry, and the
// checks a restore makes of each table part and row part against it.
//
// The list is the order of every snapshot file and of every restore: the catalogs first,
// so that a restore knows the app tables before their parts arrive. Its columns are those
// of the system tables, in the same order. The system tables left out are rebuilt on
// restore: the plans, the open-commit and restore markers, the membership index queue and
// the full-text indexes.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/snapshot/row_checks.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::snapshot {

struct KeptColumn {
    std::string_view name;
    std::string_view sql_type;  // "INTEGER", "TEXT" or "BLOB"
    bool nullable = false;
};

// What a row of a kept table must hold beyond its values' kinds (row_checks.h).
using RowCheck = Reason (*)(Values values);

struct Kept {
    std::string_view name;
    std::vector<KeptColumn> columns;
    RowCheck check = nullptr;

    std::vector<std::string> column_names() const;
    // A table part read for this table: the same name and the same columns in order.
    zorv_core::Result<void, DataError> begins(std::string_view name, std::span<std::string const> columns) const;
    // A row part read for this table: every value of the kind its column keeps, then the
    // table's row check.
    zorv_core::Result<void, DataError> takes(std::span<driver::SqlValue const> values) const;
};

// The 20 kept tables in file order.
std::span<Kept const> kept_tables();
// The kept table of that name; none when snapshots don't carry it.
Kept const* kept_table(std::string_view name);

// The columns of an app table's section: "id", its columns, its retired columns, "addedBy".
std::vector<std::string> app_columns(catalog::CatalogTable const& table);

// Whether the value may stand in a column of the SQL type: a null where nulls may stand,
// an integer in an INTEGER or REAL column, a real in a REAL one, a text in a TEXT one and a
// blob in a BLOB one.
bool fits(std::string_view sql_type, bool nullable, driver::SqlValue const& value);

struct ColumnType {
    std::string sql_type;
    bool nullable = true;
};
// The first value that doesn't fit its column is refused as damaged, naming the table.
// Checks as many values as both lists have.
zorv_core::Result<void, DataError> each_fits(std::string_view table, std::span<ColumnType const> columns,
                                             std::span<driver::SqlValue const> values);

}
