#include "data/store/guarded_rows.h"

#include "core/merge.h"
#include "data/errors.h"
#include "data/store/sentences.h"
#include "data/sqlite/tables.h"
#include "data/sqlite/tables/triggers.h"
#include "data/values.h"

namespace zorv_data::rows {

using driver::SqlValue;
using values::RowImage;
using zorv_core::Result;
namespace json = zorv_core::json;
namespace tables = sqlite::tables;

namespace {

json::Value value_in(RowImage const* image, std::string const& key) {
    if (!image)
        return nullptr;
    auto const* found = image->find(key);
    return found ? *found : json::Value{};
}

DataError changed_since(catalog::CatalogTable const& table) {
    return DataError::conflict("Rows of " + table.name + " changed since; that change can't be taken back on its own");
}

bool is_text_column(catalog::CatalogTable const& table, std::string const& physical) {
    auto const kind = table.kind_of_physical(physical);
    return kind && kind->type == catalog::KindType::Text;
}

// One column of a row that has a `before` and an `after`.
Result<json::Value, DataError> settled(catalog::CatalogTable const& table, std::string const& key,
                                       json::Value const& before, json::Value const& after, json::Value const& now) {
    if (after == before)
        return now;
    if (now == before)
        return after;
    auto const *b = before.string(), *a = after.string(), *n = now.string();
    if (!is_text_column(table, key) || !a || !b || !n)
        return zorv_core::make_unexpected(changed_since(table));
    // The change taken back is the one that turned the target (`after`) into `before`.
    if (auto merged = zorv_core::merge::take_back_text(*a, *b, *n))
        return json::Value(std::move(*merged));
    return zorv_core::make_unexpected(
        DataError::conflict("Someone changed these words since, so Undo can't take them back"));
}

// What the row is to hold, or none when it is to be removed.
Result<std::optional<RowImage>, DataError> target_of(catalog::CatalogTable const& table, store::GuardedRow const& row,
                                                     std::optional<RowImage> const& current) {
    if (!row.before) {
        if (current)
            return zorv_core::make_unexpected(changed_since(table));
        return row.after;
    }
    if (!current)
        return zorv_core::make_unexpected(changed_since(table));
    if (!row.after) {
        for (auto const& member : row.before->members) {
            auto const* now = current->find(member.key);
            if (!now || *now != member.value)
                return zorv_core::make_unexpected(changed_since(table));
        }
        return std::optional<RowImage>{};
    }
    RowImage target = *current;
    for (auto const& member : row.before->members) {
        auto value = ZORV_TRY(settled(table, member.key, member.value, value_in(&*row.after, member.key),
                                      value_in(&*current, member.key)));
        target.add(member.key, std::move(value));
    }
    return std::optional{std::move(target)};
}

Result<std::optional<RowImage>, DataError> current_image(driver::Sql& sql, catalog::CatalogTable const& table,
                                                         std::int64_t row_id) {
    auto const statement = "SELECT " + tables::image(table, "r") + " FROM " + tables::identifier(table.physical) +
                           " AS r WHERE r." + tables::identifier("id") + " = ?1";
    std::array<SqlValue, 1> id{row_id};
    auto answer = ZORV_TRY(sql.query(statement, id));
    if (answer.rows.empty())
        return std::optional<RowImage>{};
    auto const* text = std::get_if<std::string>(&answer.rows.front().at(0));
    return values::image(text ? std::optional(*text) : std::nullopt, &table);
}

Result<void, DataError> write_target(driver::Sql& sql, catalog::CatalogTable const& table, std::int64_t row_id,
                                     RowImage target, bool exists) {
    if (!target.find("id"))
        target.add("id", row_id);
    std::vector<std::string> columns;
    std::vector<SqlValue> values;
    for (auto const& member : target.members) {
        auto const kind = table.kind_of_physical(member.key);
        if (member.key != "addedBy" && !kind)
            continue;
        columns.push_back(member.key);
        values.push_back(values::stored(member.value, kind));
    }
    std::string statement;
    if (!exists) {
        statement = tables::insert_into(table.physical, columns);
    } else {
        statement = "UPDATE " + tables::identifier(table.physical) + " SET ";
        for (std::size_t i = 0; i < columns.size(); ++i)
            statement += (i ? ", " : "") + tables::identifier(columns[i]) + " = ?" + std::to_string(i + 1);
        statement += " WHERE " + tables::identifier("id") + " = ?" + std::to_string(columns.size() + 1);
        values.emplace_back(std::in_place_type<std::int64_t>, row_id);
    }
    return sql.execute(statement, values).map_error([&](DataError e) { return errors::explained_in(std::move(e), table); });
}

}

Result<void, DataError> write_guarded(driver::Sql& sql, std::span<catalog::CatalogTable const> tables,
                                      std::span<store::GuardedRow const> rows) {
    for (auto const& row : rows) {
        auto const found = std::find_if(tables.begin(), tables.end(), [&](auto const& t) { return t.id == row.table_id; });
        if (found == tables.end())
            return zorv_core::make_unexpected(DataError::conflict("A table this change touched is gone from this store"));
        auto const& table = *found;
        auto current = ZORV_TRY(current_image(sql, table, row.row_id));
        auto target = ZORV_TRY(target_of(table, row, current));
        if (target) {
            ZORV_TRY(write_target(sql, table, row.row_id, std::move(*target), current.has_value()));
            continue;
        }
        std::array<SqlValue, 1> id{row.row_id};
        ZORV_TRY(sql.execute("DELETE FROM " + tables::identifier(table.physical) + " WHERE " +
                                 tables::identifier("id") + " = ?1",
                             id)
                     .map_error([&](DataError e) { return errors::explained(std::move(e), tables); }));
    }
    return {};
}

}
