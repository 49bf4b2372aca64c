// export_preview: a whole exported space previewed against the space it is about to be
// imported into: which of the space's tables each exported table feeds, its rows converted
// as a single-table preview would, and whether the rows keep the ids they had in the export.
// A table keeps all its ids or none: ids survive only when every row of the table carries
// one, the person sees every row, no id repeats, and none is taken in the space already.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/import/file_check.h"
#include "data/import/parse.h"
#include "data/import/preview.h"
#include "data/import/values/cells.h"
#include "data/roles.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_data::import::preview {

namespace export_state {
struct Ready {
    TablePreview preview;
};
struct Skipped {
    std::string reason;
    friend bool operator==(Skipped const&, Skipped const&) = default;
};
}
using ExportTableState = std::variant<export_state::Ready, export_state::Skipped>;

struct ExportTablePreview {
    std::string app;    // as the space writes it when the table was found
    std::string table;  // likewise
    ExportTableState state;
    std::size_t source_rows = 0;
};

struct ExportPreview {
    std::vector<ExportTablePreview> tables;
    std::optional<std::string> space;
    std::optional<std::string> exported_at;
};

// The space an export is previewed against.
struct ExportTarget {
    catalog::Catalog const& catalog;
    roles::Roles const& roles;
    std::string member;
    bool cloud = false;  // ids above 2^53 - 1 don't survive a cloud space
};

// The ids one table would keep, for the caller to compare with the rows the space has.
struct CandidateIds {
    std::string app;
    std::string table;  // as the space writes it
    std::vector<std::int64_t> ids;
    friend bool operator==(CandidateIds const&, CandidateIds const&) = default;
};

// Answers the (app, table name) pairs whose ids are taken already, table names compared
// ignoring ASCII case. Called at most once a preview, and only with candidates.
using CollidingIds = std::function<zorv_core::Result<std::set<std::pair<std::string, std::string>>, std::string>(
    std::vector<CandidateIds> const&)>;

zorv_core::Result<ExportPreview, std::string> try_preview_export(parse::Export const& exported,
                                                                 ExportTarget const& target,
                                                                 values::ConversionSettings settings, FileCheck& files,
                                                                 CollidingIds const& colliding);

// One exported table in the form a preview reads: its columns (then every other key its
// rows carry, in order of first sight), its rows, and each row's id decision.
struct ExportRows {
    std::vector<std::string> columns;
    std::vector<parse::SourceRow> rows;
    std::vector<IdDecision> ids;
};
ExportRows export_rows(parse::ExportTableSource const& table, bool shared);

std::string out_of_range_id_notice(std::string_view table, std::size_t out_of_range, std::size_t ready);

}
