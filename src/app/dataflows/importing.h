// importing: the state of the window's import sheet and the rules over it, with no window
// and no task: the five states of the sheet, a file previewed for one table and an exported
// space previewed for many, what each would import and under which key, which apps and
// tables take imported rows, and the words the sheets and notices count with.
#pragma once

#include "app/live/import_runs.h"
#include "app/live/safety.h"

#include "core/format/locale.h"
#include "data/import/export_preview.h"
#include "data/import/matching.h"
#include "data/import/parse.h"
#include "data/import/preview.h"
#include "host/export/file_check.h"
#include "host/export/import_schema.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_mac::dataflows {

using zorv_data::catalog::CatalogTable;
using zorv_data::import::matching::ColumnMatch;
using zorv_data::import::preview::ExportPreview;
using zorv_data::import::preview::RowProblem;
using zorv_data::import::preview::TablePreview;
using zorv_host::exports::ImportSchema;
using zorv_host::exports::SpaceFileCheck;
using SourceRows = std::shared_ptr<std::vector<zorv_data::import::parse::SourceRow> const>;

// Where a previewed import stands.
namespace status {
struct Idle { bool operator==(Idle const&) const = default; };
struct Running { bool operator==(Running const&) const = default; };
struct Message { std::string text; bool operator==(Message const&) const = default; };
}
using ImportStatus = std::variant<status::Idle, status::Running, status::Message>;
inline bool running(ImportStatus const& s) { return std::holds_alternative<status::Running>(s); }

// A file of rows for one table.
struct SingleImport {
    std::string space;
    ImportSchema schema;
    std::string file_name;
    SpaceFileCheck file_check;
    std::vector<std::string> headers;
    std::string app, table;
    std::vector<ColumnMatch> matches;
    TablePreview preview;
    std::string request_id;
    std::optional<std::filesystem::path> folder;
    ImportStatus status = status::Idle{};
    SourceRows rows;
    bool json = false;
    bool previewing = false;
    bool all_problems = false;
    bool cloud = false;  // the space lives in the cloud service

    std::vector<live::imports::ImportTable> import_tables() const;
    live::imports::ImportKey import_key() const;
    // The chosen table, visible, of the chosen app; none when the schema has no such table.
    CatalogTable const* chosen_table() const;
};

// What one recomputation of the one-table preview works from, the worker's own copies.
struct SinglePreviewInputs {
    CatalogTable table;
    std::vector<ColumnMatch> matches;
    SourceRows rows;
    SpaceFileCheck file_check;
    zorv_core::format::Locale locale;
    bool cloud = false;
};
std::optional<SinglePreviewInputs> preview_inputs(SingleImport const& single, zorv_core::format::Locale locale);
// The preview of those inputs in this computer's zone (UTC when it can't be found).
TablePreview preview_of(SinglePreviewInputs const& inputs);

// The distinct files of the chosen tables of an export.
struct Attachments {
    std::uint64_t count = 0, bytes = 0;
    std::optional<std::string> refusal;
};

// An exported space previewed for import.
struct ExportImport {
    std::string space;
    ImportSchema schema;
    std::string file_name;
    ExportPreview preview;
    std::string request_id;
    std::optional<std::filesystem::path> folder;
    ImportStatus status = status::Idle{};
    std::set<std::size_t> left_out;
    bool all_problems = false;

    std::vector<TablePreview const*> selected_tables() const;
    std::uint64_t ready_rows() const;
    Attachments attachments() const;
    std::vector<live::imports::ImportTable> import_tables() const;
    std::vector<TablePreview> import_previews() const;
    live::imports::ImportKey import_key() const;
};

namespace importing {
struct Loading { bool operator==(Loading const&) const = default; };
struct Failed { std::string text; bool operator==(Failed const&) const = default; };
struct Choosing {
    std::optional<std::string> problem;
    ImportSchema schema;
    bool picking = false;
};
}
using Importing = std::variant<importing::Loading, importing::Failed, importing::Choosing, SingleImport, ExportImport>;

// The state after a file of rows was read: a one-table preview, or the file card again with
// the reason when no table of the space takes rows. Runs on a worker.
Importing build_single_import_preview(std::string const& space, ImportSchema const& schema, live::safety::ImportFile const& read,
                                      std::optional<std::string> const& prefer, zorv_core::format::Locale locale, bool cloud);

// The app's tables that take imported rows from the member, in catalog order.
std::vector<CatalogTable> writable_tables_of(ImportSchema const& schema, std::string const& app);
// The apps with at least one such table, by app id.
std::vector<std::pair<std::string, std::string>> writable_apps(ImportSchema const& schema);
// The app's name, or its id when the schema doesn't name it.
std::string app_display(ImportSchema const& schema, std::string const& app);

// "1 row", "12 rows": a count with its noun.
std::string counted(std::uint64_t count, std::string const& noun);
// "3 rows", "3 rows and 1 file": rows, and files when there are any.
std::string rows_and_files(std::uint64_t rows, std::uint64_t files);
// A file column chosen as text: "3" or "+3"; anything else chooses none.
std::optional<std::size_t> chosen_column(std::string const& choice);
// The label of a one-table import: the app's name alone when it is the table's, ignoring
// ASCII case, else "App (Table)".
std::string single_label(ImportSchema const& schema, std::string const& app, std::string const& table);
// Equal ignoring ASCII case.
bool same_words(std::string const& a, std::string const& b);

}
