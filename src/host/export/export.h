// export: a space's data taken out. The rows of the chosen apps' tables that the member
// may see are read from the store and shaped into an Exported record; saving writes it
// into a new folder inside the one the person chose: one CSV file per table, one JSON
// description, and the kept files the rows refer to. A save that fails leaves nothing.
#pragma once

#include "core/result.h"
#include "data/data_error.h"
#include "data/audit/log.h"
#include "host/export/exported.h"
#include "host/space.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zorv_data::files {
class FileStore;
}

namespace zorv_host::exports {

// Writes the CSV files and the description into `folder`, made when missing. Files written
// before a failure stay; the caller removes the folder.
zorv_core::Result<void> write_export(std::filesystem::path const& folder, std::string const& space_name,
                                     std::int64_t now_ms, Exported const& exported);

// "{space} data {date}" in `folder` (a free name), with the kept files from `kept`.
zorv_core::Result<std::filesystem::path> save_export_to(std::filesystem::path const& folder, std::string const& space_name,
                                                        std::int64_t now_ms, Exported const& exported,
                                                        zorv_data::files::FileStore& kept);

// The same for a space on this computer: its store, its person and its kept files (a cloud
// space's export and measure are the cloud service's, host/cloud/data_calls.h).
zorv_core::Result<Exported> export_space(space::Space const& space, std::vector<std::string> const& apps,
                                         bool leave_files_out);
zorv_core::Result<FilesHeld> files_held(space::Space const& space, std::vector<std::string> const& apps);
// A cloud space fetches a kept file it doesn't hold from the service, and keeps it.
zorv_core::Result<std::filesystem::path> save_export(space::Space const& space, std::filesystem::path const& folder,
                                                     std::int64_t now_ms, Exported const& exported);
zorv_core::Result<std::vector<zorv_data::audit::AuditEntry>> activity_log(space::Space const& space);

// The kept files of a space: "files" in its folder.
std::filesystem::path kept_files_folder(space::Space const& space);

}
