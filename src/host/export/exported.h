// exported: a space's data as an export holds it, and its forms on disk: one CSV file per
// table and one JSON description of the whole export, which an import reads back.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zorv_host::exports {

struct ExportedTable {
    std::string app;
    std::string table;
    std::vector<std::string> columns;  // "id", "addedBy", then the visible columns
    std::vector<zorv_core::json::Array> rows;  // one cell per column
    std::vector<std::string> file_columns;
    std::map<std::string, std::string> money_columns;  // column to currency

    // A header line of the column names, then one line per row, each ending in CR LF.
    std::string as_csv() const;
    bool operator==(ExportedTable const&) const = default;
};

// A kept file the rows refer to, at its place below the export folder ("files/…").
struct ExportedFile {
    std::string hash;  // 64 lowercase hex digits
    std::string path;
    std::uint64_t size = 0;
    bool operator==(ExportedFile const&) const = default;
};

struct Exported {
    std::vector<ExportedTable> tables;
    std::vector<ExportedFile> files;
    bool operator==(Exported const&) const = default;
};

// What an export folder's description holds.
struct Description {
    std::string space;
    std::string exported_at;
    Exported exported;
    bool operator==(Description const&) const = default;
};

// "space", "exported_at", "tables" (each "app", "table", "columns", "rows", then
// "file_columns" and "money_columns" when not empty) and "files" when there are any.
zorv_core::json::Value to_json(Description const& description);
// Refuses anything but that shape: a row with another count of cells than columns, a
// file without a hash, path or size.
zorv_core::Result<Description> read_description(std::string_view text);

}
