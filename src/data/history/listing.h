// listing: the history read back as commits chosen by a ChangeQuery, and the row changes
// of one commit with their images.
//
// One statement lists the commits however the query is set: the app's tables, the kinds
// and the MCP client are bound texts tested with instr and suffix comparison, the commits
// of an app's sources are looked up by that app, and a member's narrowing is rendered into the statement as one condition over the change log.
// For a member, a commit is listed when it recorded a catalog, sources or a space
// definition, changed no row, or changed a row the member may read before or after the
// change; other members' own layouts are left out of it.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/store/change.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zorv_data::history {

// `app_tables` are the ids of the tables of the query's app; `catalog` the current one.
zorv_core::Result<std::vector<store::Change>, DataError> changes(driver::Sql& sql, store::ChangeQuery const& query,
                                                                 std::span<catalog::TableId const> app_tables,
                                                                 catalog::Catalog const& catalog);
// One row of the listing statement.
zorv_core::Result<store::Change, DataError> change_of(std::vector<driver::SqlValue> const& row);
// The condition on a change-log row `r` that the member may see it; "TRUE" for no member.
std::string seen_by_the_member(catalog::Catalog const& catalog, std::optional<std::string> const& member);

// In the order they happened; images are read against the current catalog, or the one as
// of the commit for a table no longer in it.
zorv_core::Result<std::vector<store::RowChange>, DataError> row_changes(driver::Sql& sql, store::ChangeId commit,
                                                                        catalog::Catalog const& catalog);

}
