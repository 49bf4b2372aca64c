// triggers: the change-log triggers of app tables, their row images, and the indexes the
// access rules need.
//
// Each physical table t carries "_zorv_log_<t>_insert", "_update" and "_delete". They read
// the open commit from `_zorv_writing` and append to `_zorv_row_changes` (change_log.h);
// the insert trigger first stamps a NULL addedBy with the writing member, so the logged
// image holds the stamp. An update that changes no column (a NULL addedBy being filled is
// no change) logs nothing. A table's triggers are dropped and created again whenever its
// catalog entry changes, because the image and the comparison name every physical column.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"

#include <string>
#include <string_view>

namespace zorv_data::sqlite::tables {

// The SQL expression of a row image over the row alias `prefix` (OLD, NEW or r): a JSON
// object of the physical columns in physical_columns() order, json and file cells embedded
// as JSON. Built as json_object of the first 16 names, then json_set of groups of at most
// 15, so no call takes more than 32 arguments.
std::string image(catalog::CatalogTable const& table, std::string_view prefix);

std::string insert_trigger(catalog::CatalogTable const& table);
std::string update_trigger(catalog::CatalogTable const& table);
std::string delete_trigger(catalog::CatalogTable const& table);

// Creates the insert, update and delete triggers, in that order.
zorv_core::Result<void, DataError> log_changes(driver::Sql& sql, catalog::CatalogTable const& table);
zorv_core::Result<void, DataError> drop_log_triggers(driver::Sql& sql, catalog::CatalogTable const& table);
// Drops the rule indexes the old catalog needed and the new one does not, then creates
// every index the new one needs (IF NOT EXISTS).
zorv_core::Result<void, DataError> keep_rule_indexes(driver::Sql& sql, catalog::Catalog const& old_catalog,
                                                     catalog::Catalog const& new_catalog);
// After a restore filled fresh tables: triggers for every table, then every rule index.
// The caller brings the full-text indexes up afterwards.
zorv_core::Result<void, DataError> start_logging(driver::Sql& sql, catalog::Catalog const& catalog);

}
