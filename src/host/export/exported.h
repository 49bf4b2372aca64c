// exported: the description file of an export folder: the space's name, the time of the
// export and the export itself, written pretty with two-space indentation; the records
// are the data export's.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "data/exports/exported.h"

#include <string>
#include <string_view>

namespace zorv_host::exports {

using zorv_data::exports::Exported;
using zorv_data::exports::ExportedFile;
using zorv_data::exports::ExportedTable;
using zorv_data::exports::FilesHeld;

struct Description {
    std::string space;
    std::string exported_at;
    Exported exported;
    bool operator==(Description const&) const = default;
};

// "space", "exported_at", "tables", "files", in that order.
zorv_core::json::Value to_json(Description const& description);
zorv_core::Result<Description> read_description(std::string_view text);

}
