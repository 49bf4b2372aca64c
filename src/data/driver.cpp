/*
 * Holds the default each_row, built on query_at_most, and the two conversions between owned values
 * and views of them.
 */
#include "data/driver.h"

#include "core/overloaded.h"

namespace zorv_data::driver {

Sql::~Sql() = default;

zorv_core::Result<void, DataError> Sql::each_row(std::string_view sql, std::span<SqlValue const> values, std::size_t most,
                                                 EachRow const& each) {
    // All rows are read before the first call of each, so a failed query returns here with no row
    // handed over.
    auto rows = ZORV_TRY(query_at_most(sql, values, most));
    std::vector<CellView> cells;
    for (auto const& row : rows.rows) {
        // The one vector is reused from row to row; its views point into rows, which lives until
        // the loop ends.
        cells.clear();
        for (auto const& cell : row)
            cells.push_back(view_of(cell));
        each(rows.columns, cells);
    }
    return {};
}

// Text and blobs are not copied, so the value must outlive the view and stay unchanged.
CellView view_of(SqlValue const& value) {
    return std::visit(Overloaded{
        [](std::nullptr_t) { return CellView(nullptr); },
        [](std::int64_t n) { return CellView(n); },
        [](double d) { return CellView(d); },
        [](std::string const& text) { return CellView(std::string_view(text)); },
        [](Blob const& blob) { return CellView(std::span<std::uint8_t const>(blob.bytes)); }}, value);
}

SqlValue value_of(CellView const& cell) {
    return std::visit(Overloaded{
        [](std::nullptr_t) { return SqlValue(nullptr); },
        [](std::int64_t n) { return SqlValue(n); },
        [](double d) { return SqlValue(d); },
        [](std::string_view text) { return SqlValue(std::string(text)); },
        [](std::span<std::uint8_t const> bytes) { return SqlValue(Blob{{bytes.begin(), bytes.end()}}); }}, cell);
}

}
