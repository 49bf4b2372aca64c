// matching: which column of an import file feeds which visible column of the receiving
// table, so that a spreadsheet's "First Name" or "e-mail" lands in first_name or email
// without matching by hand; and the words that name an import in the space's history.
#pragma once

#include "data/catalog.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::import::matching {

struct ColumnMatch {
    std::string column;                 // the table column's name, as the catalog has it
    std::optional<std::size_t> source;  // the file column that feeds it
    friend bool operator==(ColumnMatch const&, ColumnMatch const&) = default;
};

// One match per visible column, in catalog order. Exact names (trimmed, ASCII case aside)
// are matched over every column before folded names are; a file column feeds at most one
// column, and the file's "id" and "addedBy" feed none.
std::vector<ColumnMatch> match_columns(std::span<std::string const> file_columns, catalog::CatalogTable const& table);

// The name without space, tab, "-", "." and "_", each other character in lower case.
std::string normalized(std::string_view text);

// "Import 12 rows and 3 files into A, B and C".
std::string import_intent(std::size_t rows, std::size_t files, std::span<std::string const> labels);

}
