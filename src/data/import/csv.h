// csv: the text of a CSV import file read into column names and rows.
//
// The delimiter (comma, tab or semicolon) is chosen from the first ten non-blank lines; a
// double quote opens a quoted field only at the start of a field; blank records are
// skipped but keep their record number; the header's names are trimmed, empty ones named
// "Column {n}", and names that differ only in letter case get " (2)", " (3)", … Parsing
// stops at the first data record past the row limit instead of reading on.
#pragma once

#include "core/result.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_data::import::csv {

struct CsvRow {
    std::vector<std::string> fields;  // as read: neither trimmed nor cut to the header's width
    std::size_t line = 0;             // the record's number, counting every record from 1

    friend bool operator==(CsvRow const&, CsvRow const&) = default;
};

struct CsvTable {
    std::vector<std::string> headers;
    std::vector<CsvRow> rows;

    friend bool operator==(CsvTable const&, CsvTable const&) = default;
};

// A data record beyond the row limit was met; how many more there are is not known.
struct TooManyRows {
    friend bool operator==(TooManyRows, TooManyRows) = default;
};
// A sentence for the person.
struct Problem {
    std::string sentence;
    friend bool operator==(Problem const&, Problem const&) = default;
};
using CsvStop = std::variant<TooManyRows, Problem>;

zorv_core::Result<CsvTable, CsvStop> parse_csv(std::string_view text, std::size_t row_limit);

// How often `wanted` occurs outside double-quoted sections of the line.
std::size_t count_unquoted(std::string_view line, char wanted);
// At most ten non-blank lines of the text, line ends inside quotes kept, without copying.
std::vector<std::string_view> sample_lines(std::string_view text);
// The delimiter the sample lines agree on best: ',', '\t' or ';'.
char detect_delimiter(std::vector<std::string_view> const& samples);

}
