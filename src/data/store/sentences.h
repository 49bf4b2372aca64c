// sentences: SQLite failures of the statements apps run, worded in the catalog's names.
//
// SQLite names physical tables and columns ("NOT NULL constraint failed: t1.c2"). What is
// recognised (a constraint, a limit of the connection, a compile error of the SQL) becomes
// a DataError::Refused sentence the app's author can act on; any other failure, a busy
// database or a disk error, stays the DataError::Failed it is. Refusals and conflicts
// pass through unchanged. The CHECK constraints of app tables are named
// "<physical table>.<physical column>", so a failed CHECK names its column as a failed
// NOT NULL does.
#pragma once

#include "data/catalog.h"
#include "data/data_error.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zorv_data::store {

// Where a message points: the column text after the first "." (the whole text without
// one) and the table whose physical name is the text before it, when one has it.
struct Place {
    std::string column;
    catalog::CatalogTable const* table = nullptr;  // borrowed from the tables given to of()

    static Place of(std::string_view text, std::span<catalog::CatalogTable const> tables);
    // "<table name>.<column name>", "the table" standing in for an unknown table.
    std::string column_name() const;
};

DataError explained(DataError failure, std::span<catalog::CatalogTable const> tables);

// The sentence for a message that hit one of the connection's limits.
std::optional<std::string> limit_reached(std::string_view message);

// The message with every physical table and column name replaced by the catalog's names.
std::string translated(std::string message, std::span<catalog::CatalogTable const> tables);

}
