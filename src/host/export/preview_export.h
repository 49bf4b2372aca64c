// preview_export: an exported space's tables previewed against a space before anything is
// imported, with the files beside the export looked up in the folder it came in and the
// row ids it would keep checked against the rows the space already has.
#pragma once

#include "core/result.h"
#include "data/import/export_preview.h"
#include "data/import/parse.h"
#include "data/import/values/cells.h"
#include "host/export/import_schema.h"
#include "host/space.h"

#include <filesystem>
#include <optional>

namespace zorv_host::exports {

// Fails only when the ids could not be checked; the sentence says why.
zorv_core::Result<zorv_data::import::preview::ExportPreview, std::string> preview_export(
    space::Space const& space, std::optional<std::filesystem::path> folder, zorv_data::import::parse::Export const& exported,
    ImportSchema const& schema, zorv_data::import::values::ConversionSettings settings);

// The same with the check of colliding ids given by the caller: a cloud space asks the
// service in one request.
zorv_core::Result<zorv_data::import::preview::ExportPreview, std::string> preview_export(
    space::Space const& space, std::optional<std::filesystem::path> folder, zorv_data::import::parse::Export const& exported,
    ImportSchema const& schema, zorv_data::import::values::ConversionSettings settings,
    zorv_data::import::preview::CollidingIds const& colliding);

}
