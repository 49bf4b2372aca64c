// safety: what the data-safety calls of the live state carry between the window and the
// space: a file chosen to import, and an export taken to preview.
#pragma once

#include "data/import/parse.h"
#include "host/export/file_check.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::live::safety {

// A file chosen to import, read and parsed: its name, the folder it lies in (none for a
// path without one), what it holds, and the check of the files its rows name beside it.
struct ImportFile {
    std::string name;
    std::optional<std::filesystem::path> folder;
    zorv_data::import::parse::ParsedFile parsed;
    zorv_host::exports::SpaceFileCheck files;
};

// What the window took from an export file to preview it.
struct ExportToPreview {
    std::vector<zorv_data::import::parse::ExportTableSource> tables;
    std::optional<std::filesystem::path> folder;  // the folder read_import_file gave
    std::optional<std::string> space;             // the export's own texts, passed on unchanged
    std::optional<std::string> exported_at;
};

// The sentence for a space that didn't open to be imported into.
inline constexpr char const* unopened_for_import = "tallowin couldn't open this space to import into.";

}
