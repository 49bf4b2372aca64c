// import_runs: the window's bookkeeping of imports into a space: which import runs, which
// failed one waits to be tried again, the identity of an import (the same file, space and
// rows reuse one request id, so the space host recognises a repeat), and the words for a
// failed run. Plain values on the UI thread; no file, no network.
#pragma once

#include "app/live/cloud.h"

#include "core/json.h"
#include "data/import/preview.h"
#include "host/export/import.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_mac::live::imports {

// A file a prepared row holds in a column: one still to be added, or one kept already.
struct FileToAdd {
    bool flag = false;
    std::string first, second;
    std::optional<std::string> third;
    bool operator==(FileToAdd const&) const = default;
};
struct FileKept {
    zorv_core::json::Value reference;  // the stored file's reference
    bool operator==(FileKept const&) const = default;
};
using RowFile = std::variant<FileToAdd, FileKept>;

struct PreparedRow {
    std::optional<std::int64_t> id;
    zorv_core::json::Value values;  // an object
    std::vector<std::pair<std::string, RowFile>> files;  // by column
    bool operator==(PreparedRow const&) const = default;
};

struct ImportTable {
    std::string app, table;
    std::vector<PreparedRow> rows;
    bool operator==(ImportTable const&) const = default;
};

// A sentence of the import's own, or a problem of the cloud.
struct Refused {
    std::string sentence;
    bool operator==(Refused const&) const = default;
};
using ImportProblem = std::variant<Refused, cloud::Problem>;

// What an import brought, and its commit (what Undo takes back) when it made one.
struct Imported {
    std::uint64_t tables = 0, rows = 0, files = 0;
    std::optional<std::uint64_t> commit;
    bool operator==(Imported const&) const = default;
};

struct ImportKey {
    std::string space, path, digest;
    static ImportKey of(std::string const& space, std::optional<std::filesystem::path> const& folder, std::string const& name,
                        std::vector<ImportTable> const& tables);
    bool operator==(ImportKey const&) const = default;
};

// The bytes the digest of an import's tables is taken of.
std::string serialized(std::vector<ImportTable> const& tables);

struct PendingImport {
    ImportKey key;
    std::string request_id;
    std::string space, space_name, what, intent;
    std::vector<ImportTable> tables;
    // The prepared rows as the space host imports them, table by table.
    std::vector<zorv_data::import::preview::TablePreview> previews;
    std::optional<std::filesystem::path> files;
    std::uint64_t run = 0;
};

namespace end {
struct Imported {
    std::string space, space_name, what;
    imports::Imported imported;
};
struct CanRetry {
    std::optional<std::string> detail;
    std::string space, space_name, request_id, words;
};
struct Failed {
    std::optional<std::string> detail;
    std::string space, space_name, words;
};
}
using ImportEnd = std::variant<end::Imported, end::CanRetry, end::Failed>;

struct ImportRuns {
    std::optional<PendingImport> running;
    std::optional<PendingImport> waiting;

    void start(PendingImport pending);
    std::optional<ImportEnd> finish(std::uint64_t run, zorv_core::Result<Imported, ImportProblem> result);
    std::optional<PendingImport> begin_retry(std::string const& request_id, std::uint64_t run);
    std::optional<std::string> request_id_for(ImportKey const& key) const;
};

// The records of the import layers in the forms kept here: a prepared table as its rows
// (a file beside the import as one to add: whether it lies in an export's files folder,
// its path, its name and the hash the export recorded), what the space host imported, and
// its refusal or problem (the cloud's problem as the live state's, any other failure as the
// cloud's Failed with its outermost phrase).
ImportTable table_of(zorv_data::import::preview::TablePreview const& table);
Imported imported_of(zorv_host::exports::Imported const& imported);
ImportProblem problem_of(zorv_host::exports::ImportProblem const& problem);
zorv_core::Result<Imported, ImportProblem> result_of(zorv_core::Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem> const& result);

// Whether a failed import may succeed when tried again: the cloud didn't answer, failed, or
// refused with anything but a 4xx status.
bool may_retry(ImportProblem const& problem);
// The words for the person and the detail for the notice.
std::pair<std::string, std::optional<std::string>> format_import_problem(ImportProblem const& problem);

}
