// data_routes: a cloud space's data taken out and brought in over HTTP, answered by the
// data export and the store's import on the space's own store: the export and its measure
// (owners and admins only), the check of which tables already hold the ids an exported
// space would keep, and the import itself (once per request id).
#pragma once

#include "devcloud/http.h"

#include "data/audit/log.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv_data::store {
class SqliteStore;
}

namespace zorv_devcloud::data_routes {

// The answer for POST …/exports, …/exports/measure, …/imports/check-ids or …/imports (the
// path's segments after the space), or none for any other path.
std::optional<http::Response> answer(http::Request const& request, std::vector<std::string> const& rest,
                                     zorv_data::store::SqliteStore& store, zorv_data::audit::Asker const& asker, bool admin);

}
