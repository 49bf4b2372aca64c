// preview: the rows read from an import file converted, column by column, into values of
// one app table before anything is written: which rows are ready, the first five as the
// person will read them, every problem with its row and column, and the files the ready
// rows bring along. The ready rows are what the import later writes.
#pragma once

#include "core/files.h"
#include "core/json.h"
#include "data/catalog.h"
#include "data/import/file_check.h"
#include "data/import/matching.h"
#include "data/import/parse.h"
#include "data/import/values/cells.h"
#include "data/roles.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_data::import::preview {

inline constexpr std::size_t most_files = 500;
inline constexpr std::size_t most_samples = 5;

namespace pending {
struct Kept {
    zorv_core::files::FileRef file;
    friend bool operator==(Kept const&, Kept const&) = default;
};
struct Beside {
    std::string path;
    std::string name;
    std::optional<std::string> hash;  // what an export recorded for it
    bool in_export = false;           // the path is inside an export's files folder
    friend bool operator==(Beside const&, Beside const&) = default;
};
}
using PendingFile = std::variant<pending::Kept, pending::Beside>;

struct PreparedRow {
    std::optional<std::int64_t> id;  // empty: the store gives a new id
    zorv_core::json::Object values;  // only the columns whose cell converted to a value
    std::vector<std::pair<std::string, PendingFile>> files;
    friend bool operator==(PreparedRow const&, PreparedRow const&) = default;
};

struct PreviewRow {
    std::vector<std::string> cells;
    std::size_t row = 0;
    friend bool operator==(PreviewRow const&, PreviewRow const&) = default;
};

struct RowProblem {
    std::string column;  // empty when the problem is the whole row's
    std::string message;
    std::size_t row = 0;
    friend bool operator==(RowProblem const&, RowProblem const&) = default;
};

struct TablePreview {
    std::string app;
    std::string table;
    std::vector<std::string> columns;
    std::vector<PreparedRow> rows;
    std::vector<PreviewRow> samples;
    std::vector<RowProblem> problems;
    std::optional<std::string> too_many_files;
    std::optional<std::string> id_notice;
    std::size_t source_rows = 0;
    std::map<std::string, std::uint64_t> files;  // "path:…" or "hash:…" to its size
    std::size_t file_count = 0;
    std::uint64_t file_bytes = 0;
    std::size_t ids_out_of_range = 0;
};

// What an export adds to the preview of one of its tables.
namespace id_decision {
struct Keep {
    std::int64_t id = 0;
    friend bool operator==(Keep, Keep) = default;
};
struct OutOfRange {
    friend bool operator==(OutOfRange, OutOfRange) = default;
};
struct None {
    friend bool operator==(None, None) = default;
};
}
using IdDecision = std::variant<id_decision::Keep, id_decision::OutOfRange, id_decision::None>;

struct ExportContext {
    std::vector<IdDecision> ids;                       // by the row's position in the file
    std::vector<std::optional<std::string>> currencies;  // by file column
    bool hint = false;    // pass the recorded currencies to the cell conversion
    bool export_paths = false;  // file paths lie in the export's files folder
};

TablePreview preview_rows(std::vector<parse::SourceRow> const& rows, catalog::CatalogTable const& table,
                          std::vector<matching::ColumnMatch> const& matches, values::ConversionSettings const& settings,
                          ExportContext const& context, FileCheck& files);

// A CSV or JSON file into one chosen table, each path and hash asked about once.
TablePreview preview_single(std::vector<parse::SourceRow> const& rows, catalog::CatalogTable const& table,
                            std::vector<matching::ColumnMatch> const& matches,
                            values::ConversionSettings const& settings, FileCheck& files);

// Why the member can't add rows to the table, or nothing when they can.
std::optional<std::string> writable_issue(catalog::CatalogTable const& table, roles::Roles const& roles,
                                          std::string_view member);

// "This import refers to {} files; …" past 500 files.
std::optional<std::string> file_limit_problem(std::size_t count);

}
