// tables: the SQL through which catalog tables become STRICT SQLite tables.
//
// A physical table holds, in this order: `id` INTEGER PRIMARY KEY, one column per catalog
// column (hidden ones too) and per retired column, and `addedBy` TEXT. Each column kind
// with a value rule carries one CHECK constraint named "<table physical>.<column physical>",
// which is the name SQLite reports when it fails; the store's error explanation relies on
// that name. Every name written into SQL goes through identifier(). Nothing here opens a
// transaction or keeps state: statements run on the caller's connection and transaction.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::sqlite::tables {

// The physical shape of one column.
struct Shape {
    std::optional<catalog::ColumnDefault> default_value;
    catalog::ColumnKind kind;
    bool not_null = false;
    bool operator==(Shape const&) const = default;
};

struct ShapedColumn {
    std::string physical;
    Shape shape;
};

// Catalog columns in order (NOT NULL unless optional or hidden), then retired columns
// (nullable, no default).
std::vector<ShapedColumn> shapes(catalog::CatalogTable const& table);

// The name in double quotes, inner double quotes doubled.
std::string identifier(std::string_view name);
// The text in single quotes, inner single quotes doubled; a text holding a NUL byte is
// "(CAST(X'<hex>' AS TEXT))" (lowercase digits), which SQLite reads whole.
std::string literal(std::string_view text);

// "INSERT INTO t (a, b) VALUES (?1, ?2)".
std::string insert_into(std::string_view table, std::span<std::string const> columns);
// "CREATE TABLE name (id ..., columns ..., addedBy TEXT) STRICT"; constraints are named
// with `prefix`, the table's real physical name, also when `name` is a scratch table.
std::string create_table(std::string_view name, std::string_view prefix, std::span<ShapedColumn const> shapes);
std::string column_definition(std::string_view prefix, std::string_view column, Shape const& shape);
// The SQL text of a default: (date('now')), the current UTC time, or a literal of the value.
std::string default_value(catalog::ColumnKind const& kind, catalog::ColumnDefault const& fallback);

// The STRICT type of a kind: TEXT, INTEGER or REAL.
std::string_view sql_type(catalog::KindType type);
// The CHECK expression of a kind over a quoted column, or nothing for kinds without one.
// Datetime, json and file checks are not wrapped for NULL here; column_definition() does that.
std::optional<std::string> check_expression(catalog::KindType type, std::string_view quoted);

// Creates every table of the catalog, in order, without triggers or indexes; the first
// failure is returned and later tables are not created.
zorv_core::Result<void, DataError> create_unlogged(driver::Sql& sql, catalog::Catalog const& catalog);

}
