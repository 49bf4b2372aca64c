// conversions: how a column's values move to a new kind when its kind changes.
//
// A conversion is an SQL expression over the old cell and, for pairs where some values
// can't convert, a test that every old non-NULL cell must pass. A pair with no conversion
// is refused. Money counts as one kind whatever its currency. Nothing here keeps state.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::sqlite::tables {

struct Conversion {
    std::string value;                // the new cell, over the old one
    std::optional<std::string> test;  // what an old non-NULL cell must pass
};

// The conversion from `from` to `to` over the quoted old column, or nothing when refused.
std::optional<Conversion> conversion(catalog::ColumnKind const& from, catalog::ColumnKind const& to,
                                     std::string_view quoted);

// How refusals name a kind: "integer", or money("JPY").
std::string kind_name(catalog::ColumnKind const& kind);
// What the values of a kind look like: "whole numbers", "dates like 2026-01-31".
std::string_view kind_description(catalog::KindType type);

// Up to three old cells of `physical_table` that fail the test, shown for a refusal:
// strings between double quotes, other values as compact JSON.
zorv_core::Result<std::vector<std::string>, DataError> misfits(driver::Sql& sql, std::string_view physical_table,
                                                               std::string_view quoted, std::string_view test);

// The expression that fills the new physical column of a kind change, NULL kept as NULL;
// or the refusal: a pair that does not convert, or old cells that would not convert.
// `column` is the column's name in the refusal words, `table` the table's.
zorv_core::Result<std::string, DataError> converted(driver::Sql& sql, std::string_view table,
                                                    std::string_view physical_table, std::string_view column,
                                                    std::string_view from_physical, catalog::ColumnKind const& from,
                                                    catalog::ColumnKind const& to);

}
