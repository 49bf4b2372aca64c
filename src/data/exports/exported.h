// exported: a space's data as an export holds it, which is also the one definition of the
// export's form on disk and in the cloud service's answers: the rows of each table the
// person may read, the files those rows refer to, and the CSV form of a table.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "data/audit/audited.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::exports {

struct ExportedTable {
    std::string app;
    std::string table;
    std::vector<std::string> columns;  // "id", "addedBy", then the visible columns
    std::vector<zorv_core::json::Object> rows;  // ordered by id, each as the store's read gives it
    std::vector<std::string> file_columns;
    std::map<std::string, std::string> money_columns;  // column to currency code

    // A header of the column names, then one line per row, each ending in CR LF.
    std::string as_csv() const;
    bool operator==(ExportedTable const&) const = default;
};

// A kept file the rows refer to, at its place below the export folder ("files/…").
struct ExportedFile {
    std::string hash;
    std::string path;
    std::uint64_t size = 0;
    bool operator==(ExportedFile const&) const = default;
};

struct Exported {
    std::vector<ExportedTable> tables;
    std::vector<ExportedFile> files;

    std::uint64_t rows() const;
    // "{app}/{table}" with its row count, per table.
    std::vector<audit::Counted> counted() const;
    bool operator==(Exported const&) const = default;
};

// What an export would carry: the distinct files and their bytes.
struct FilesHeld {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    bool operator==(FilesHeld const&) const = default;
};

zorv_core::json::Value to_json(ExportedTable const& table);
zorv_core::json::Value to_json(ExportedFile const& file);
zorv_core::json::Value to_json(Exported const& exported);
zorv_core::json::Value to_json(FilesHeld const& held);

// Unknown keys are passed over and a key given twice is refused; "files",
// "file_columns" and "money_columns" may be missing.
zorv_core::Result<Exported, std::string> read_exported(zorv_core::json::Value const& value);
zorv_core::Result<ExportedTable, std::string> read_exported_table(zorv_core::json::Value const& value);
zorv_core::Result<FilesHeld, std::string> read_files_held(zorv_core::json::Value const& value);

// A whole number of minor units as an amount: 12345 in a two-digit currency is "123.45";
// anything else as csv::value writes it.
std::string money_csv_cell(zorv_core::json::Value const& value, std::string_view currency);
// Where the file lies in the export, or "name (type, size in words)" for a file reference.
std::string file_cell(zorv_core::json::Value const& value);
// "files/<name>", made safe and free of the paths given out already (compared lowercased;
// the chosen path is added to them): "Photo.JPG", then "photo 2.jpg".
std::string free_path(std::string_view name, std::set<std::string>& taken);

}
