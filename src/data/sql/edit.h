// edit: one row edit of an app's write (insert, update or remove one row) as a vetted
// SQLite statement, built in the typed form and rendered like an app's SQL: an app
// changes only its own tables and their visible columns, with values that fit each
// column's kind, and updates or removes only rows the asking member may change.
// Without an asking member (a write of the app's own functions) nothing is narrowed.
#pragma once

#include "core/host.h"
#include "core/json.h"
#include "core/result.h"
#include "data/catalog.h"
#include "data/sql/catalog.h"
#include "data/sql/problem.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv_data::sql {

struct EditStatement {
    std::string sql;
    std::vector<zorv_core::json::Value> values;  // bound as ?1, ?2, …
    catalog::TableId table;
};

zorv_core::Result<EditStatement, Refused> edit(Catalog const& catalog, zorv_core::host::Edit const& edit,
                                               std::optional<std::string> const& member);
// An insert that keeps the given row id (the import of rows).
zorv_core::Result<EditStatement, Refused> insert_with_id(Catalog const& catalog, std::string const& table,
                                                         std::optional<std::int64_t> id,
                                                         zorv_core::json::Object const& values,
                                                         std::optional<std::string> const& member);

}
