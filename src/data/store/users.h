// users: whether a member uses the apps a request reaches. Pure questions over the
// space's roles and the catalog; the store reads both before it asks.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/roles.h"
#include "data/store/change.h"

#include <span>
#include <string>

namespace zorv_data::store {

// Refuses, naming the app, unless the member uses it.
zorv_core::Result<void, DataError> refused_unless_used(roles::Roles const& roles, std::string const& app,
                                                       std::string const& member);

// Whether the member uses the app of every table named; ids not in the catalog pass.
bool every_table_used(roles::Roles const& roles, std::span<catalog::CatalogTable const> tables,
                      std::span<catalog::TableId const> ids, std::string const& member);

// Whether a listed commit is the member's to see: the member uses every app whose sources
// it recorded, and, when it touched tables, one of them is gone from the catalog or is of
// an app the member uses.
bool seen_by_a_user(roles::Roles const& roles, catalog::Catalog const& catalog, store::Change const& change,
                    std::string const& member);

}
