// cells: typed reads of the cells of a system-table row, for readers that skip rows of
// unexpected shape rather than fail.
#pragma once

#include "data/driver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_data::members {

using Row = std::vector<driver::SqlValue>;

// The text in column `i`, or null when the row is shorter or the cell holds no text.
inline std::string const* text(Row const& row, std::size_t i) {
    return i < row.size() ? std::get_if<std::string>(&row[i]) : nullptr;
}

inline std::optional<std::int64_t> integer(Row const& row, std::size_t i) {
    if (i >= row.size())
        return std::nullopt;
    if (auto const* n = std::get_if<std::int64_t>(&row[i]))
        return *n;
    return std::nullopt;
}

// A count bound as SQLite's signed integer, limited to its largest value.
inline std::int64_t capped(std::uint64_t n) {
    return n > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(n);
}

}
