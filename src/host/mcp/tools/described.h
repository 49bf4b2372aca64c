// described: what a space holds, in the words and shapes an agent reads before it reads or
// changes anything: the describe tool's answer, one record per app with its tables (their
// columns' kinds and access rules said in words) and the functions it offers.
#pragma once

#include "host/mcp/space_access.h"

#include "core/json.h"
#include "data/access.h"
#include "data/catalog.h"

#include <string>
#include <vector>

namespace zorv_host::mcp::tools {

// {"space", "name", "lives", "apps"}; a space whose holdings can't be read has no apps.
zorv_core::json::Value describe(SpaceAccess& space);
zorv_core::json::Value app_held(std::string const& space_id, Holding const& holding);
zorv_core::json::Value table_held(zorv_data::catalog::CatalogTable const& table);
std::string kind_words(zorv_data::catalog::ColumnKind const& kind);
std::string rules_words(std::vector<zorv_data::access::Rule> const& rules);

}
