#include "data/store/guarded_rows.h"

#include "core/merge.h"
#include "data/constraint_failures.h"
#include "data/store/sentences.h"
#include "data/sqlite/tables.h"
#include "data/sqlite/tables/triggers.h"
#include "data/values.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zorv_data::store {

using driver::SqlValue;
using values::RowImage;
using zorv_core::Result;
namespace json = zorv_core::json;
namespace tables = sqlite::tables;
using namespace std::string_view_literals;

namespace {

json::Value const null_value;

// The value of `key` in the image: null when the image does not hold it.
json::Value const& value_in(RowImage const& image, std::string const& key) {
    auto const* found = image.find(key);
    return found ? *found : null_value;
}

DataError changed_since(catalog::CatalogTable const& table) {
    return DataError::conflict("Rows of " + table.name + " changed since; that change can't be taken back on its own");
}

bool is_text_column(catalog::CatalogTable const& table, std::string const& physical) {
    auto const kind = table.kind_of_physical(physical);
    return kind && kind->type == catalog::KindType::Text;
}

// The value of the image's first member named `key`, to change in place; null when none is.
json::Value* value_at(RowImage& image, std::string_view key) {
    for (auto& member : image.members)
        if (member.key == key)
            return &member.value;
    return nullptr;
}

// Sets the value found for `key` (`at`, from value_at), else adds `key` last, so a key is
// named once.
void put(RowImage& image, json::Value* at, std::string const& key, json::Value value) {
    if (at)
        *at = std::move(value);
    else
        image.add(key, std::move(value));
}

// Settles one column of a row that has a `before` and an `after` in `target`, which holds
// the row as it is now: the column keeps what it holds when the change left it as it was,
// takes `after` when no one changed it since, and otherwise text is merged.
Result<void, DataError> settle(catalog::CatalogTable const& table, std::string const& key, json::Value const& before,
                               json::Value const& after, RowImage& target) {
    auto* now = value_at(target, key);
    if (after == before) {
        if (!now)
            target.add(key, nullptr);
        return {};
    }
    auto const& current = now ? *now : null_value;
    if (current == before) {
        put(target, now, key, after);
        return {};
    }
    auto const *b = before.string(), *a = after.string(), *n = current.string();
    if (!is_text_column(table, key) || !a || !b || !n)
        return zorv_core::make_unexpected(changed_since(table));
    // The change taken back is the one that turned the target (`after`) into `before`.
    if (auto merged = zorv_core::merge::take_back_text(*a, *b, *n)) {
        put(target, now, key, json::Value(std::move(*merged)));
        return {};
    }
    return zorv_core::make_unexpected(
        DataError::conflict("Someone changed these words since, so Undo can't take them back"));
}

// What the row is to hold, or none when it is to be removed; made from the row as it is now.
Result<std::optional<RowImage>, DataError> target_of(catalog::CatalogTable const& table, store::GuardedRow const& row,
                                                     std::optional<RowImage> current) {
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
    for (auto const& member : row.before->members)
        ZORV_TRY(settle(table, member.key, member.value, value_in(*row.after, member.key), *current));
    return current;
}

// The texts of one table's statements, made once per change set: a change set writes
// many rows of few tables, and the connection caches its statements by their text.
class TableStatements {
public:
    explicit TableStatements(catalog::CatalogTable const& table)
        : m_table(&table),
          m_names(table.physical_columns()),
          m_image("SELECT " + tables::image(table, "r") + " FROM " + tables::identifier(table.physical) + " AS r WHERE r." +
                  tables::identifier("id") + " = ?1"),
          m_remove("DELETE FROM " + tables::identifier(table.physical) + " WHERE " + tables::identifier("id") + " = ?1") {
        bool plain = true;
        std::string names;
        for (auto const& name : m_names) {
            auto const& kind = m_kinds.emplace_back(table.kind_of_physical(name));
            auto const type = kind ? kind->type : catalog::KindType::Text;
            plain = plain && type != catalog::KindType::Real && type != catalog::KindType::Json &&
                    type != catalog::KindType::File;
            m_booleans.push_back(type == catalog::KindType::Boolean);
            names += (names.empty() ? "" : ", ") + tables::identifier(name);
        }
        if (plain)
            m_cells = "SELECT " + names + " FROM " + tables::identifier(table.physical) + " WHERE " +
                      tables::identifier("id") + " = ?1";
    }

    catalog::CatalogTable const& table() const { return *m_table; }
    // The kind of the physical column `key`, the image's member `at`.
    // NOTE: a row's image holds its columns in the table's order, so the member's place
    // usually names its column and the search of the table's columns is left out.
    std::optional<catalog::ColumnKind> const& kind_of(std::size_t at, std::string_view key) {
        if (at < m_names.size() && m_names[at] == key)
            return m_kinds[at];
        m_other_kind = m_table->kind_of_physical(key);
        return m_other_kind;
    }
    std::string const& image() const { return m_image; }
    // The row's cells in the order of its image, when they give the image (see image_of).
    std::optional<std::string> const& cells() const { return m_cells; }
    std::string const& remove() const { return m_remove; }

    // The columns and values of the row written now, emptied for it: the lists of one row
    // are made again for the next, so their room is kept from row to row.
    std::vector<std::string_view>& columns_of_row() {
        m_columns.clear();
        return m_columns;
    }
    std::vector<SqlValue>& values_of_row() {
        m_values.clear();
        return m_values;
    }

    // NOTE: parsing the JSON image of every row a change set touches is much of its cost.
    // Where no column keeps reals (which the JSON text rounds) or JSON (which it nests),
    // the image is the row's cells under their column names, booleans read as the image
    // reads them. A cell that is a real or a blob, or text that was repaired on reading,
    // answers no image here, and the row's JSON image decides.
    std::optional<RowImage> image_of(std::span<driver::CellView const> cells) const {
        static constexpr std::string_view replacement = "\xEF\xBF\xBD";
        if (cells.size() != m_names.size())
            return std::nullopt;
        RowImage image;
        image.members.reserve(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (auto const* n = std::get_if<std::int64_t>(&cells[i]))
                image.members.emplace_back(m_names[i], m_booleans[i] ? json::Value(*n != 0) : json::Value(*n),
                                           json::Position{});
            else if (auto const* text = std::get_if<std::string_view>(&cells[i]);
                     text && text->find(replacement) == std::string_view::npos)
                image.members.emplace_back(m_names[i], json::Value(*text), json::Position{});
            else if (std::holds_alternative<std::nullptr_t>(cells[i]))
                image.members.emplace_back(m_names[i], json::Value(), json::Position{});
            else
                return std::nullopt;
        }
        return image;
    }
    // The INSERT or UPDATE of these columns; rows of one shape reuse the text made last.
    std::string const& write(std::span<std::string_view const> columns, bool exists, bool writer_adds) {
        if (!std::equal(columns.begin(), columns.end(), m_last_columns.begin(), m_last_columns.end()) ||
            m_last_exists != exists || m_last_writer_adds != writer_adds || m_last.empty()) {
            m_last = exists ? update_of(columns) : insert_of(columns, writer_adds);
            m_last_columns.assign(columns.begin(), columns.end());
            m_last_exists = exists;
            m_last_writer_adds = writer_adds;
        }
        return m_last;
    }

private:
    // NOTE: a row inserted without addedBy gets the writing member from the insert trigger,
    // which updates the row it just inserted. Naming the same member in the INSERT itself
    // stores the same row and the same change-log entry without that second write.
    std::string insert_of(std::span<std::string_view const> columns, bool writer_adds) const {
        std::string names, places;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            names += (i ? ", " : "") + tables::identifier(columns[i]);
            places += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        if (writer_adds) {
            names += ", " + tables::identifier("addedBy");
            places += ", (SELECT member FROM _zorv_writing)";
        }
        return "INSERT INTO " + tables::identifier(m_table->physical) + " (" + names + ") VALUES (" + places + ")";
    }

    std::string update_of(std::span<std::string_view const> columns) const {
        auto statement = "UPDATE " + tables::identifier(m_table->physical) + " SET ";
        for (std::size_t i = 0; i < columns.size(); ++i)
            statement += (i ? ", " : "") + tables::identifier(columns[i]) + " = ?" + std::to_string(i + 1);
        return statement + " WHERE " + tables::identifier("id") + " = ?" + std::to_string(columns.size() + 1);
    }

    catalog::CatalogTable const* m_table;
    std::vector<std::string> m_names;  // the image's keys: the table's physical columns
    std::vector<bool> m_booleans;      // which of them are boolean columns
    std::vector<std::optional<catalog::ColumnKind>> m_kinds;  // their kinds, none for addedBy
    std::optional<catalog::ColumnKind> m_other_kind;          // the last kind searched for
    std::optional<std::string> m_cells;
    std::string m_image;
    std::string m_remove;
    std::vector<std::string> m_last_columns;
    bool m_last_exists = false;
    bool m_last_writer_adds = false;
    std::string m_last;
    std::vector<std::string_view> m_columns;
    std::vector<SqlValue> m_values;
};

Result<std::optional<RowImage>, DataError> current_image(driver::Sql& sql, TableStatements const& statements,
                                                         std::int64_t row_id) {
    std::array<SqlValue, 1> id{row_id};
    if (auto const& cells = statements.cells()) {
        bool found = false;
        std::optional<RowImage> image;
        ZORV_TRY(sql.each_row(*cells, id, 1, [&](std::span<std::string const>, std::span<driver::CellView const> row) {
            found = true;
            image = statements.image_of(row);
        }));
        if (!found)
            return std::optional<RowImage>{};
        if (image)
            return image;
    }
    auto answer = ZORV_TRY(sql.query(statements.image(), id));
    if (answer.rows.empty())
        return std::optional<RowImage>{};
    auto* text = std::get_if<std::string>(&answer.rows.front().at(0));
    return values::image(text ? std::optional(std::move(*text)) : std::nullopt, &statements.table());
}

Result<void, DataError> write_target(driver::Sql& sql, TableStatements& statements, std::int64_t row_id,
                                     RowImage target, bool exists) {
    auto const& table = statements.table();
    if (!target.find("id"))
        target.add("id", row_id);
    // The names of the columns written, in the target's keys: it outlives the statement.
    auto& columns = statements.columns_of_row();
    auto& values = statements.values_of_row();
    columns.reserve(target.members.size());
    values.reserve(target.members.size() + 1);
    bool names_writer = false;
    // NOTE: an UPDATE that sets the row's own id, even to the id it has, makes SQLite
    // delete and insert the row again; an id that stays is left out of the SET list.
    json::Value const same_id(row_id);
    for (std::size_t at = 0; at < target.members.size(); ++at) {
        auto& member = target.members[at];
        auto const& kind = statements.kind_of(at, member.key);
        bool const added_by = member.key == "addedBy"sv;
        if (!added_by && !kind)
            continue;
        if (exists && member.key == "id"sv && member.value == same_id)
            continue;
        names_writer = names_writer || added_by;
        values.push_back(values::stored(std::move(member.value), kind));
        columns.push_back(member.key);
    }
    if (exists && columns.empty())
        return {};  // nothing but the id, which stays
    if (exists)
        values.emplace_back(std::in_place_type<std::int64_t>, row_id);
    auto const& statement = statements.write(columns, exists, !exists && !names_writer);
    return sql.execute(statement, values).map_error([&](DataError e) { return constraint_failures::explained_in(std::move(e), table); });
}

}

Result<void, DataError> write_guarded(driver::Sql& sql, std::span<catalog::CatalogTable const> tables,
                                      std::span<store::GuardedRow const> rows) {
    std::vector<TableStatements> made;
    for (auto const& row : rows) {
        auto statements = std::find_if(made.begin(), made.end(), [&](auto const& s) { return s.table().id == row.table_id; });
        if (statements == made.end()) {
            auto const found = std::find_if(tables.begin(), tables.end(), [&](auto const& t) { return t.id == row.table_id; });
            if (found == tables.end())
                return zorv_core::make_unexpected(DataError::conflict("A table this change touched is gone from this store"));
            statements = made.emplace(made.end(), *found);
        }
        auto current = ZORV_TRY(current_image(sql, *statements, row.row_id));
        bool const exists = current.has_value();
        auto target = ZORV_TRY(target_of(statements->table(), row, std::move(current)));
        if (target) {
            ZORV_TRY(write_target(sql, *statements, row.row_id, std::move(*target), exists));
            continue;
        }
        std::array<SqlValue, 1> id{row.row_id};
        ZORV_TRY(sql.execute(statements->remove(), id).map_error([&](DataError e) {
            return explained(std::move(e), tables);
        }));
    }
    return {};
}

}
