#include "data/store/rows.h"

#include "data/store/sentences.h"
#include "data/sqlite/file.h"
#include "data/sqlite/tables.h"
#include "data/values.h"

#include <limits>

namespace zorv_data::store {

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

// How each answer column becomes a key of a row object: its kind, and the first column of
// its name, which keeps the place of the key.
struct Keys {
    std::vector<std::optional<catalog::ColumnKind>> kinds;
    std::vector<std::size_t> first_of;
};

Keys keys_of(std::span<std::string const> names, std::span<sql::ResultColumn const> columns) {
    Keys keys;
    for (std::size_t i = 0; i < names.size(); ++i) {
        keys.kinds.push_back(kind_named(columns, names[i]));
        std::size_t first = i;
        for (std::size_t j = 0; j < i; ++j)
            if (names[j] == names[i]) {
                first = j;
                break;
            }
        keys.first_of.push_back(first);
    }
    return keys;
}

// A cell read as the JSON value of its kind where a member's value is initialised, so the
// value is made in its place in the row instead of being moved there.
struct ReadCell {
    driver::CellView const& cell;
    std::optional<catalog::ColumnKind> const& kind;
    operator json::Value() const { return values::read(cell, kind); }
};

// The row keyed by column name, each cell copied once from SQLite into its JSON value; a
// name seen before keeps its place and takes the later value.
json::Object row_of(std::span<std::string const> names, Keys const& keys, std::span<driver::CellView const> cells) {
    json::Object row;
    row.members.reserve(names.size());
    for (std::size_t i = 0; i < cells.size() && i < names.size(); ++i) {
        if (keys.first_of[i] != i) {
            for (auto& member : row.members)
                if (member.key == names[i])
                    member.value = values::read(cells[i], keys.kinds[i]);
            continue;
        }
        row.members.emplace_back(names[i], ReadCell{cells[i], keys.kinds[i]}, json::Position{});
    }
    return row;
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
    std::optional<Keys> keys;
    auto read = file.each_row(statement.sql, bound, limit.value_or(std::numeric_limits<std::size_t>::max()),
                              [&](std::span<std::string const> names, std::span<driver::CellView const> cells) {
        if (!keys)
            keys = keys_of(names, columns);
        rows.push_back(row_of(names, *keys, cells));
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
