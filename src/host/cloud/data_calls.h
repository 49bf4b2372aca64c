// data_calls: a cloud space's data taken out and brought in by the cloud service, one
// request each: its activity log, what an export of chosen apps would carry, the export itself (which the
// service records in the space's activity log), which tables already hold ids an import
// would keep, and the import of prepared rows under its request id, which the service
// answers once however often it is sent.
#pragma once

#include "data/audit/log.h"
#include "data/exports/exported.h"
#include "data/store/writes.h"
#include "host/cloud/carrier.h"
#include "host/space.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_host::cloud {

// GET /spaces/<id>/activity-log, the entries as the service keeps them.
Cloud<std::vector<zorv_data::audit::AuditEntry>> activity_log(space::Space const& space);
// POST /spaces/<id>/exports/measure.
Cloud<zorv_data::exports::FilesHeld> measure_export(space::Space const& space, std::vector<std::string> const& apps);
// POST /spaces/<id>/exports.
Cloud<zorv_data::exports::Exported> export_data(space::Space const& space, std::vector<std::string> const& apps,
                                                bool leave_files_out);

struct IdsToCheck {
    std::string app, table;
    std::vector<std::int64_t> ids;
};
// POST /spaces/<id>/imports/check-ids: the (app, table) pairs holding some of the ids, the
// table's name lowered (ASCII).
Cloud<std::set<std::pair<std::string, std::string>>> colliding_ids(space::Space const& space,
                                                                   std::vector<IdsToCheck> const& tables);

struct Landed {
    std::uint64_t commit = 0, tables = 0, rows = 0, files = 0;
    bool operator==(Landed const&) const = default;
};
// The service's sentence when it refuses the rows.
struct ImportRefusal {
    std::string sentence;
    bool operator==(ImportRefusal const&) const = default;
};
// POST /spaces/<id>/imports with the request id and the rows in the store's import form.
Cloud<std::variant<Landed, ImportRefusal>> import_rows(space::Space const& space, std::string const& request_id,
                                                       std::string const& intent,
                                                       std::vector<zorv_data::store::ImportTable> const& tables);

}
