/*
 * Turns the stream of snapshot parts into inserts. A table part picks a target, which holds the
 * insert statement and what its rows are checked against; the row parts after it go through that
 * target until the next table part replaces it. The count of tables placed so far decides which
 * table a part must be, so order matters. Rows of two kept tables are also noted in passing,
 * because the app tables are built from the newest catalog found among them.
 */
#include "data/snapshot/placing.h"

#include "core/overloaded.h"
#include "data/snapshot/format.h"
#include "data/sqlite/tables.h"

#include <algorithm>

namespace zorv_data::snapshot {

namespace tables = sqlite::tables;
using zorv_core::Result;

namespace {

// Positions 0 to 19 belong to the kept tables, so the table part that arrives when 20 are placed
// is the first of the app tables.
constexpr std::size_t kept_count = 20;

Result<void, DataError> refuse(std::string reason) { return zorv_core::make_unexpected(damaged(reason)); }

// The types stand in the order of the part's columns, because each_fits() gets them beside a row's
// values. A column the catalog table has no kind for counts as TEXT, as does addedBy.
std::vector<ColumnType> app_column_types(catalog::CatalogTable const& table,
                                         std::span<std::string const> columns) {
    std::vector<ColumnType> types;
    for (auto const& column : columns) {
        auto const kind = table.kind_of_physical(column);
        auto const type = column == "addedBy" || !kind ? std::string_view("TEXT") : tables::sql_type(kind->type);
        types.push_back({std::string(type), true});
    }
    return types;
}

// Only a Failed error has a text to extend; another kind goes back as it came.
DataError does_not_fit(DataError error, std::string const& table) {
    auto* failed = std::get_if<DataError::Failed>(&error.kind);
    if (!failed)
        return error;
    failed->error = std::move(failed->error).context("a row of " + table + " in the snapshot doesn't fit the table");
    return error;
}

}

Result<void, DataError> Placing::place(driver::Sql& sql, SnapshotPart const& part) {
    return std::visit(zorv_core::Overloaded{
                          [](SnapshotPart::Header const&) -> Result<void, DataError> { return {}; },
                          [&](SnapshotPart::Table const& table) -> Result<void, DataError> {
                              // An error leaves before the assignment, so a refused table part
                              // neither replaces the target nor moves the count on.
                              m_target = ZORV_TRY(target_of(sql, table));
                              ++m_placed;
                              return {};
                          },
                          [&](SnapshotPart::Row const& row) { return place_row(sql, row.values); },
                      },
                      part.part);
}

Result<Placing::Target, DataError> Placing::target_of(driver::Sql& sql, SnapshotPart::Table const& part) {
    if (m_placed >= kept_count)
        return app_target(sql, part);
    auto const& kept = kept_tables()[m_placed];
    // The insert is built from the kept layout's own names, once the part's name and columns have
    // passed. The target keeps a pointer into kept_tables(), so that list must outlive it.
    ZORV_TRY(kept.begins(part.name, part.columns));
    return Target{tables::insert_into(kept.name, kept.column_names()), &kept};
}

Result<Placing::Target, DataError> Placing::app_target(driver::Sql& sql, SnapshotPart::Table const& part) {
    auto const* catalog = ZORV_TRY(tables(sql));
    // With 22 tables placed, i is 2: the part must be the third table of the catalog.
    auto const i = m_placed - kept_count;
    if (i >= catalog->tables.size())
        return zorv_core::make_unexpected(damaged(part.name + " is a table the space doesn't have"));
    auto const& table = catalog->tables[i];
    // Matching by position refuses a skipped, repeated or swapped table, even when its name is in
    // the catalog.
    if (part.name != table.physical)
        return zorv_core::make_unexpected(damaged(part.name + " comes where " + table.physical + " belongs"));
    // The order of the columns counts too, since row values are bound to the insert by position.
    if (part.columns != app_columns(table))
        return zorv_core::make_unexpected(damaged(table.name + " has other columns than the space gives it"));
    return Target{tables::insert_into(table.physical, part.columns),
                  AppTable{table.name, app_column_types(table, part.columns)}};
}

Result<void, DataError> Placing::place_row(driver::Sql& sql, std::vector<driver::SqlValue> const& values) {
    if (!m_target)
        return refuse("a row in it comes before its table");
    std::string name;
    if (auto const* kept = std::get_if<Kept const*>(&m_target->table)) {
        ZORV_TRY((*kept)->takes(values));
        // The row must have been accepted before this call: note() reads the second value of a
        // catalog row after checking merely that there is a first.
        note(**kept, values);
        name = (*kept)->name;
    } else {
        auto const& app = std::get<AppTable>(m_target->table);
        ZORV_TRY(each_fits(app.name, app.columns, values));
        name = app.name;
    }
    auto done = sql.execute(m_target->insert, values);
    if (!done)
        return zorv_core::make_unexpected(does_not_fit(std::move(done).error(), name));
    return {};
}

// The newest catalog and the newest commit, from the rows of the tables that hold them.
void Placing::note(Kept const& kept, std::vector<driver::SqlValue> const& values) {
    auto const* id = values.empty() ? nullptr : std::get_if<std::int64_t>(&values.front());
    if (!id)
        return;
    if (kept.name == "_zorv_catalogs") {
        auto const* json = std::get_if<std::string>(&values[1]);
        // Rows may come in any order: with commits 3, 9 and 5, the catalog of 9 stays.
        if (json && (!m_catalog || *id > m_catalog->commit))
            m_catalog = NotedCatalog{*id, *json};
    } else if (kept.name == "_zorv_commits") {
        // The first id is compared with itself, so no starting value is needed.
        m_newest_commit = std::max(m_newest_commit.value_or(*id), *id);
    }
}

Result<catalog::Catalog const*, DataError> Placing::tables(driver::Sql& sql) {
    // The catalog is fixed by the first call that succeeds; catalog rows noted later no longer
    // change it.
    if (m_tables)
        return &*m_tables;
    catalog::Catalog catalog;
    if (m_catalog) {
        auto checked = checked_catalog(m_catalog->json);
        if (auto const* reason = std::get_if<std::string>(&checked))
            return zorv_core::make_unexpected(damaged(*reason));
        catalog = std::move(std::get<catalog::Catalog>(checked));
    }
    ZORV_TRY(tables::create_unlogged(sql, catalog));
    // Set only after the tables exist, so a failed creation isn't taken for a finished one.
    m_tables = std::move(catalog);
    return &*m_tables;
}

}
