// import_prepared: the rows of an import preview written into a space. The files the rows
// bring are resolved first (kept files checked, files beside the import read, checked
// against the hash an export recorded and kept), then every table's rows land as one
// commit named by the import id, so trying the same import again changes nothing.
#pragma once

#include "core/result.h"
#include "data/import/preview.h"
#include "host/export/import.h"
#include "host/space.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorv_host::exports {

zorv_core::Result<Imported, ImportProblem> import_prepared(space::Space const& space, std::optional<std::string> import_id,
                                                           std::optional<std::filesystem::path> folder,
                                                           std::string const& intent,
                                                           std::vector<zorv_data::import::preview::TablePreview> const& tables);

}
