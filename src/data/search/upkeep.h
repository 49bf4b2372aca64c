// upkeep: keeping the full-text indexes in step with the catalog and the committed rows.
//
// Everything runs on the caller's connection inside the caller's transaction (a catalog
// change or a commit), and the first failing statement is returned so that the caller
// rolls back: an index never holds words of rows that were not committed, and a commit
// never finishes with its rows missing from the index.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/search/index.h"
#include "data/store/stamp.h"

#include <span>
#include <string>
#include <vector>

namespace zorv_data::search {

// Creates, drops and refills indexes so that they match `next`: an index whose
// description is unchanged is left alone, any other is dropped and built from the rows.
zorv_core::Result<void, DataError> keep_indexes(driver::Sql& sql, std::span<catalog::CatalogTable const> previous,
                                                std::span<catalog::CatalogTable const> next);
// Rewrites the entries of every row the commit changed, as the change log lists them.
zorv_core::Result<void, DataError> index_changed_rows(driver::Sql& sql, store::ChangeId commit,
                                                      std::span<catalog::CatalogTable const> tables);
// Both, in that order: the one call a commit makes before it finishes.
zorv_core::Result<void, DataError> follow_commit(driver::Sql& sql, store::ChangeId commit,
                                                 std::span<catalog::CatalogTable const> previous,
                                                 std::span<catalog::CatalogTable const> next);

// `values`: the row's id, then its values of the index columns in the index's order.
zorv_core::Result<void, DataError> put(driver::Sql& sql, SearchIndex const& index,
                                       std::vector<driver::SqlValue> const& values);
// "SELECT "id", <columns> FROM <table>".
std::string words_of(std::string_view physical, std::vector<std::string> const& columns);

}
