// driver: the store's view of its one SQLite connection.
// Code above the connection never touches SQLite: it runs statements through `Sql`, with
// values bound by position (the first value to ?1), and reads cells as `SqlValue`s.
// Every failure of preparing, binding, stepping or reading is a DataError::Failed that
// carries SQLite's message and extended result code.
#pragma once

#include "core/result.h"
#include "data/data_error.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_data::driver {

struct Blob {
    std::vector<std::uint8_t> bytes;
    bool operator==(Blob const&) const = default;
};

// One SQLite value; the alternatives are in tag order: null, integer, real, text, blob.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string, Blob>;

// One cell of the row a statement stands on, read in place, in the same tag order: text
// (valid UTF-8) and blob bytes belong to the connection and stay valid only until the
// statement steps again, so a reader copies what it keeps exactly once.
using CellView = std::variant<std::nullptr_t, std::int64_t, double, std::string_view, std::span<std::uint8_t const>>;

// A cell viewed in place, and a view copied into a value of its own.
CellView view_of(SqlValue const& value);
SqlValue value_of(CellView const& cell);

struct SqlRows {
    std::vector<std::string> columns;         // result column names, in statement order
    std::vector<std::vector<SqlValue>> rows;  // in the order SQLite steps them
};

// The operations on the one connection. Statements are cached by their exact text.
class Sql {
public:
    virtual ~Sql();

    // Runs a statement that changes data once. A statement that yields a row fails.
    virtual zorv_core::Result<void, DataError> execute(std::string_view sql, std::span<SqlValue const> values) = 0;
    // Runs a statement and reads every row.
    virtual zorv_core::Result<SqlRows, DataError> query(std::string_view sql, std::span<SqlValue const> values) = 0;
    // As query, but stops after `most` rows; further rows are not read and are no error.
    virtual zorv_core::Result<SqlRows, DataError> query_at_most(std::string_view sql, std::span<SqlValue const> values,
                                                                std::size_t most) = 0;

    // The result column names, the same for every row, and one row's cells in place, valid
    // only during the call.
    using EachRow = std::function<void(std::span<std::string const> names, std::span<CellView const> cells)>;
    // As query_at_most, but hands each row to `each` as it is read, so a reader that turns
    // rows into values of its own copies each cell once. The connection reads the cells
    // straight from SQLite; this default views the cells query_at_most read.
    virtual zorv_core::Result<void, DataError> each_row(std::string_view sql, std::span<SqlValue const> values,
                                                        std::size_t most, EachRow const& each);
};

}
