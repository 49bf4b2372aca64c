// parse: one picked import file read into rows with column names (a CSV file, or a JSON
// list of row objects) or into the tables of a tallowin export, within the import's limits:
// 25 MiB a file and 10,000 rows. Every refusal is one sentence naming the file.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "data/import/decode.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_data::import::parse {

inline constexpr std::uint64_t most_bytes = 26'214'400;
inline constexpr std::size_t most_rows = 10'000;
// A table holds at most 98 columns of its own; a JSON row with ten times as many keys can't be
// meant for one, and is refused before any value is built.
inline constexpr std::size_t most_row_keys = 1'000;

// A CSV cell exactly as read, or a value of a JSON row.
struct CellText {
    std::string text;
    friend bool operator==(CellText const&, CellText const&) = default;
};
using CellValue = std::variant<CellText, zorv_core::json::Value>;

// One cell per CSV field in file order (maybe fewer or more than the columns), or the
// (column position, value) pairs of a JSON row, sorted by position.
using Cells = std::vector<CellValue>;
using Sparse = std::vector<std::pair<std::size_t, CellValue>>;
using SourceValues = std::variant<Cells, Sparse>;

struct Wider {
    std::size_t cells = 0;  // in this row
    std::size_t names = 0;  // in the header
    friend bool operator==(Wider const&, Wider const&) = default;
};

struct SourceRow {
    SourceValues values;
    std::optional<Wider> wider;  // a CSV row with more cells than there are names
    std::size_t line = 0;        // CSV: its record number; JSON: its place in the list, from 1

    // The sparse form, from pairs in any order.
    static SourceRow sparse(Sparse pairs, std::size_t line);
    friend bool operator==(SourceRow const&, SourceRow const&) = default;
};

struct ExportTableSource {
    std::string app;
    std::string table;
    std::vector<std::string> columns;
    std::vector<zorv_core::json::Object> rows;
    std::map<std::string, std::string> money_columns;  // column to currency code
    friend bool operator==(ExportTableSource const&, ExportTableSource const&) = default;
};

struct Rows {
    std::vector<std::string> columns;
    std::vector<SourceRow> rows;
    bool json = false;
    decode::TextEncoding encoding = decode::TextEncoding::Utf8;
    friend bool operator==(Rows const&, Rows const&) = default;
};

struct Export {
    std::vector<ExportTableSource> tables;
    std::optional<std::string> space;
    std::optional<std::string> exported_at;
    friend bool operator==(Export const&, Export const&) = default;
};

using ParsedFile = std::variant<Rows, Export>;

zorv_core::Result<ParsedFile, std::string> parse_path(std::string const& path);
zorv_core::Result<ParsedFile, std::string> parse_bytes(std::string_view name, std::string_view bytes);
zorv_core::Result<ParsedFile, std::string> parse_json(std::string_view name, std::string_view text,
                                                      decode::TextEncoding encoding);

// 10,000 for ten thousand; 999 as it is.
std::string grouped_count(std::uint64_t count);
std::string too_many_rows(std::string_view name, std::optional<std::uint64_t> count);
std::string file_too_large(std::string_view name, std::uint64_t bytes);

}
