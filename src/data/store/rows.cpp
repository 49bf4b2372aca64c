#include "data/store/rows.h"

#include "data/store/sentences.h"
#include "data/sqlite/file.h"
#include "data/sqlite/tables.h"
#include "data/values.h"

#include <limits>

namespace zorv_data::store {

using catalog::KindType;
using driver::SqlValue;
using zorv_core::Result;
namespace json = zorv_core::json;

namespace {

// Room made up front for the rows of an answer, which then grows by doubling.
constexpr std::size_t first_rows = 16;

std::vector<SqlValue> params(std::vector<json::Value> const& values) {
    std::vector<SqlValue> bound;
    bound.reserve(values.size());
    for (auto const& value : values)
        bound.push_back(values::param(value));
    return bound;
}

std::optional<catalog::ColumnKind> kind_named(std::span<sql::ResultColumn const> columns, std::string const& name) {
    for (auto const& column : columns)
        if (column.name == name)
            return column.kind;
    return std::nullopt;
}

// How each answer column becomes a member of a row object, worked out once per answer:
// the kind its cells are read by and the member it fills. A column whose name came before
// fills the member of that name, which keeps its place and takes the later value.
struct Layout {
    struct Column {
        std::optional<catalog::ColumnKind> kind;
        std::size_t member = 0;
        bool adds = true;  // the first column of its name, which adds the member
        bool as_is = true;  // its integers and texts are the values themselves
    };
    std::vector<Column> columns;
    std::size_t members = 0;
};

Layout layout_of(std::span<std::string const> names, std::span<sql::ResultColumn const> columns) {
    Layout layout;
    layout.columns.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto& column = layout.columns.emplace_back();
        column.kind = kind_named(columns, names[i]);
        if (column.kind) {
            auto const type = column.kind->type;
            column.as_is = type != KindType::Real && type != KindType::Boolean && type != KindType::Json &&
                           type != KindType::File;
        }
        for (std::size_t j = 0; j < i; ++j)
            if (names[j] == names[i]) {
                column.member = layout.columns[j].member;
                column.adds = false;
                break;
            }
        if (column.adds)
            column.member = layout.members++;
    }
    return layout;
}

// A cell read as the JSON value of its kind where a member's value is initialised, so the
// value is made in its place in the row instead of being moved there.
// NOTE: integers and texts of a column that reads them as they are (most cells of most
// answers) are made here, inline; every other cell is read by values::read.
struct ReadCell {
    driver::CellView const& cell;
    Layout::Column const& column;
    operator json::Value() const {
        if (column.as_is) {
            if (auto const* n = std::get_if<std::int64_t>(&cell))
                return json::Value(*n);
            if (auto const* text = std::get_if<std::string_view>(&cell))
                return json::Value(*text);
        }
        return values::read(cell, column.kind);
    }
};

// Fills an empty row with its members, each cell copied once from SQLite into its JSON
// value in the row's one list of members.
void fill(json::Object& row, std::span<std::string const> names, Layout const& layout,
          std::span<driver::CellView const> cells) {
    row.members.reserve(layout.members);
    auto const width = std::min(cells.size(), names.size());
    for (std::size_t i = 0; i < width; ++i) {
        auto const& column = layout.columns[i];
        if (column.adds)
            row.members.emplace_back(names[i], ReadCell{cells[i], column}, json::Position{});
        else
            row.members[column.member].value = ReadCell{cells[i], column};
    }
}

}

Result<void, DataError> execute(driver::Sql& sql, store::Statement const& statement,
                                std::span<catalog::CatalogTable const> tables) {
    auto const bound = params(statement.values);
    auto done = sql.execute(statement.sql, bound);
    if (!done)
        return zorv_core::make_unexpected(explained(std::move(done).error(), tables));
    return {};
}

Result<std::vector<json::Object>, DataError> query(sqlite::SqliteFile& file, store::Statement const& statement,
                                                   std::span<sql::ResultColumn const> columns,
                                                   std::span<catalog::CatalogTable const> tables,
                                                   std::optional<std::size_t> limit) {
    auto const bound = params(statement.values);
    std::vector<json::Object> rows;
    rows.reserve(std::min(limit.value_or(first_rows), first_rows));
    std::optional<Layout> layout;
    auto read = file.each_row(statement.sql, bound, limit.value_or(std::numeric_limits<std::size_t>::max()),
                              [&](std::span<std::string const> names, std::span<driver::CellView const> cells) {
        if (!layout)
            layout = layout_of(names, columns);
        fill(rows.emplace_back(), names, *layout, cells);
    });
    if (!read)
        return zorv_core::make_unexpected(explained(std::move(read).error(), tables));
    return rows;
}

namespace {
constexpr std::size_t ids_per_statement = 100;  // the connection's limit of bound values
}

Result<bool, DataError> any_existing_id(driver::Sql& sql, std::string const& physical,
                                        std::vector<std::int64_t> const& ids) {
    for (std::size_t start = 0; start < ids.size(); start += ids_per_statement) {
        auto const end = std::min(ids.size(), start + ids_per_statement);
        std::string places;
        std::vector<driver::SqlValue> values;
        for (auto i = start; i < end; ++i) {
            places += (i > start ? ", ?" : "?") + std::to_string(i - start + 1);
            values.emplace_back(std::in_place_type<std::int64_t>, ids[i]);
        }
        auto const statement = "SELECT 1 FROM " + sqlite::tables::identifier(physical) + " WHERE " +
                               sqlite::tables::identifier("id") + " IN (" + places + ") LIMIT 1";
        auto found = ZORV_TRY(sql.query_at_most(statement, values, 1));
        if (!found.rows.empty())
            return true;
    }
    return false;
}

}
