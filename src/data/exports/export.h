// export: the data of a space taken out of its store for the person: for each chosen app
// they may use, the rows of its visible tables they may read, and the files those rows
// refer to, each once, with a free place in the export's files folder; and the export kept
// in the space's activity log and history. Runs on a worker thread.
#pragma once

#include "core/result.h"
#include "data/audit/log.h"
#include "data/data_error.h"
#include "data/exports/exported.h"
#include "data/store/stamp.h"

#include <string>
#include <vector>

namespace zorv_data::store {
class Store;
}

namespace zorv_data::exports {

zorv_core::Result<std::vector<ExportedTable>, DataError> read_tables(store::Store& store,
                                                                     std::vector<std::string> const& apps,
                                                                     std::string const& member);
// The files the tables' rows refer to, each once at a free path in the files folder, and
// every file cell naming one written as an object that carries that "path".
void gather_files(Exported& exported);
// The tables and, unless left out, the files, with each file cell's "path" set.
zorv_core::Result<Exported, DataError> exported(store::Store& store, std::vector<std::string> const& apps,
                                                std::string const& member, bool leave_files_out);
zorv_core::Result<FilesHeld, DataError> files_held(store::Store& store, std::vector<std::string> const& apps,
                                                   std::string const& member);
// The activity-log entry, then a commit of words only: "Export the data of …".
zorv_core::Result<store::ChangeId, DataError> record_export(store::Store& store, audit::Asker const& asker,
                                                            Exported const& exported,
                                                            std::vector<std::string> const& app_names);
std::string export_intent(std::vector<std::string> const& app_names);

}
