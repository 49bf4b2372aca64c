// cell_key: the name of one shared text cell, "table/id/column": the table's name as the
// app knows it, the row's id in decimal and the column's name. Table and column are
// identifiers (an ASCII letter or "_", then ASCII letters, digits and "_").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_data::store {

struct Cell {
    std::string table;
    std::int64_t row = 0;
    std::string column;
    bool operator==(Cell const&) const = default;
};

// None when a "/" is missing, the id is no decimal number in the signed 64-bit range
// (an optional sign, then digits), or a name is no identifier (a third "/" included).
std::optional<Cell> cell_of(std::string_view key);
std::string text_key(std::string_view table, std::int64_t row, std::string_view column);

}
