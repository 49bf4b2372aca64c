// values: cells of SQLite as the JSON values apps see, and JSON values as cells.
// Always guided by the column's kind: booleans read as true and false, json and file
// cells as the JSON they hold. The conversions never fail.
#pragma once

#include "core/json.h"
#include "data/catalog/kind.h"
#include "data/driver.h"

#include <optional>

namespace zorv_data::values {

// null for NULL; a number for an integer (true or false for a boolean column, a float for a
// real one); a float, or null when not finite; a string, or for json and file the JSON the
// text holds (the string itself when it does not parse); a blob as lowercase hex.
zorv_core::json::Value read(driver::CellView const& cell, std::optional<catalog::ColumnKind> const& kind);
zorv_core::json::Value read(driver::SqlValue const& cell, std::optional<catalog::ColumnKind> const& kind);

// The value bound to a parameter: booleans as 0 and 1, arrays and objects as compact JSON,
// unsigned numbers beyond the signed range as reals.
driver::SqlValue param(zorv_core::json::Value const& value);

// The value stored in a column of the kind: in json and file columns every non-null value
// as its compact JSON text (a string keeps its quotes); elsewhere as param().
driver::SqlValue stored(zorv_core::json::Value const& value, std::optional<catalog::ColumnKind> const& kind);
// As stored, taking the value's text instead of copying it.
driver::SqlValue stored(zorv_core::json::Value&& value, std::optional<catalog::ColumnKind> const& kind);

}
