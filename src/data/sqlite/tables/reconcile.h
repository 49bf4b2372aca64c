// reconcile: bringing the physical tables of a space to a new catalog.
//
// Runs inside the store's write transaction, on its one connection, after the commit has
// begun. New catalog tables are created with their triggers; changed tables get columns
// added in place where SQLite allows it, or are rebuilt through the scratch table
// "_zorv_rebuild" when a column changes shape or kind (values converted, hidden and
// retired columns copied, rows keeping their id and addedBy). Physical data is never
// removed: a catalog that leaves out a table or a physical column fails. Nothing is undone
// here; on any error the store ends the transaction without effect.
//
// The full-text indexes are the store's: it brings them up to date after this returns.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/store/step.h"

#include <span>

namespace zorv_data::sqlite::tables {

zorv_core::Result<void, DataError> reconcile_all(driver::Sql& sql, catalog::Catalog const& old_catalog,
                                                 catalog::Catalog const& new_catalog,
                                                 std::span<store::Step const> steps);

// One table; `old_table` is null for a new one, `steps` are this table's steps.
zorv_core::Result<void, DataError> reconcile(driver::Sql& sql, catalog::CatalogTable const* old_table,
                                             catalog::CatalogTable const& new_table,
                                             std::span<store::Step const> steps);

}
