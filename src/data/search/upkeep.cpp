/*
 * Fills one full-text table for each searchable catalog table and refreshes it after a commit. The
 * catalog change first settles which index tables exist, then the entries of the logged rows are
 * rewritten; the second step writes into tables the first one creates. Both paths select the id
 * and the index columns from the source table and pass the rows to the same insert, which folds
 * the text. No state is kept here: the work follows from the two catalogs and _zorv_row_changes.
 */
#include "data/search/upkeep.h"

#include "data/history/commits.h"
#include "data/search/words.h"
#include "data/sqlite/tables.h"

#include <algorithm>
#include <array>

namespace zorv_data::search {
namespace {

using driver::SqlValue;
using sqlite::tables::identifier;
using zorv_core::Result;

std::string joined_identifiers(std::vector<std::string> const& names) {
    std::string out;
    for (auto const& name : names)
        out += (out.empty() ? "" : ", ") + identifier(name);
    return out;
}

Result<void, DataError> put_all(driver::Sql& sql, SearchIndex const& index, driver::SqlRows rows) {
    for (auto& row : rows.rows)
        ZORV_TRY(put(sql, index, row));
    return {};
}

// Drops a table of that name first, since CREATE would fail on one, then refills the index from
// the whole source table.
Result<void, DataError> build(driver::Sql& sql, SearchIndex const& index, std::string_view physical) {
    auto const i = identifier(index.name);
    ZORV_TRY(sql.execute("DROP TABLE IF EXISTS " + i, {}));
    ZORV_TRY(sql.execute("CREATE VIRTUAL TABLE " + i + " USING fts5(" + joined_identifiers(index.columns) +
                             ", tokenize = 'unicode61 remove_diacritics 2')",
                         {}));
    return put_all(sql, index, ZORV_TRY(sql.query(words_of(physical, index.columns), {})));
}

// Null means the catalog has no such table; otherwise the pointer reaches into the span and lives
// no longer than its elements.
catalog::CatalogTable const* table_with_id(std::span<catalog::CatalogTable const> tables, catalog::TableId id) {
    for (auto const& table : tables)
        if (table.id == id)
            return &table;
    return nullptr;
}

// Both statements of reindex use this with the same two bound values, so the rows deleted and the
// rows read back are chosen alike.
constexpr std::string_view changed_rows = "SELECT row FROM _zorv_row_changes WHERE commit_id = ?1 AND tbl = ?2";

Result<void, DataError> reindex(driver::Sql& sql, SearchIndex const& index, catalog::CatalogTable const& table,
                                store::ChangeId commit) {
    std::array<SqlValue, 2> values{history::change_id_value(commit), catalog::table_id_text(table.id)};
    // Deleting comes first because FTS5 refuses a second entry with the same rowid. A row the
    // commit deleted is no longer in the source table, so the select does not bring its entry
    // back.
    ZORV_TRY(sql.execute("DELETE FROM " + identifier(index.name) + " WHERE rowid IN (" + std::string(changed_rows) + ")",
                         values));
    auto const select =
        words_of(table.physical, index.columns) + " WHERE " + identifier("id") + " IN (" + std::string(changed_rows) + ")";
    return put_all(sql, index, ZORV_TRY(sql.query(select, values)));
}

}

Result<void, DataError> keep_indexes(driver::Sql& sql, std::span<catalog::CatalogTable const> previous,
                                     std::span<catalog::CatalogTable const> next) {
    for (auto const& table : next) {
        auto const* before = table_with_id(previous, table.id);
        auto const was = before ? index_of(*before) : std::nullopt;
        auto const now = index_of(table);
        // Two missing descriptions also compare equal, so a table that was and stays unindexed
        // costs no statement.
        if (was == now)
            continue;
        // The old name is dropped because a new physical name gives a new index name: a table
        // going from a to b loses _zorv_search_a here and gets _zorv_search_b below. A table that
        // became hidden stops after the drop.
        if (was)
            ZORV_TRY(sql.execute("DROP TABLE IF EXISTS " + identifier(was->name), {}));
        if (now)
            ZORV_TRY(build(sql, *now, table.physical));
    }
    return {};
}

bool any_indexed(std::span<catalog::CatalogTable const> tables) {
    return std::any_of(tables.begin(), tables.end(), [](auto const& table) { return index_of(table).has_value(); });
}

Result<void, DataError> index_changed_rows(driver::Sql& sql, store::ChangeId commit,
                                           std::span<catalog::CatalogTable const> tables) {
    // NOTE: most spaces search no table; then no commit needs its changed tables read.
    if (!any_indexed(tables))
        return {};
    std::array<SqlValue, 1> values{history::change_id_value(commit)};
    auto const found = ZORV_TRY(sql.query("SELECT DISTINCT tbl FROM _zorv_row_changes WHERE commit_id = ?1", values));
    for (auto const& row : found.rows) {
        auto const* text = std::get_if<std::string>(&row.at(0));
        if (!text)
            continue;
        auto const id = catalog::parse_table_id(*text);
        if (!id)
            continue;
        // A logged table that is absent from the catalog or has no index is passed over.
        auto const* table = table_with_id(tables, *id);
        auto const index = table ? index_of(*table) : std::nullopt;
        if (index)
            ZORV_TRY(reindex(sql, *index, *table, commit));
    }
    return {};
}

Result<void, DataError> follow_commit(driver::Sql& sql, store::ChangeId commit,
                                      std::span<catalog::CatalogTable const> previous,
                                      std::span<catalog::CatalogTable const> next) {
    // An index built here already holds the commit's rows; the next call deletes and inserts them
    // again, so no row is entered twice.
    ZORV_TRY(keep_indexes(sql, previous, next));
    return index_changed_rows(sql, commit, next);
}

Result<void, DataError> put(driver::Sql& sql, SearchIndex const& index, std::vector<SqlValue> const& values) {
    if (values.empty())
        return {};
    // The id is bound as it is and becomes the rowid, which ties the entry to its row. For two
    // columns, the values 7, "Ab" and NULL give the places ?1, ?2, ?3 bound to 7, "Ab" and an
    // empty string, so a value that isn't text still fills its column.
    std::vector<SqlValue> bound{values.front()};
    std::string places = "?1";
    for (std::size_t k = 1; k < values.size(); ++k) {
        auto const* text = std::get_if<std::string>(&values[k]);
        bound.emplace_back(text ? indexed(*text) : std::string());
        places += ", ?" + std::to_string(k + 1);
    }
    return sql.execute("INSERT INTO " + identifier(index.name) + " (rowid, " + joined_identifiers(index.columns) +
                           ") VALUES (" + places + ")",
                       bound);
}

// The id leads because put takes the first value as the rowid. The statement ends at the table
// name so that reindex can add its WHERE.
std::string words_of(std::string_view physical, std::vector<std::string> const& columns) {
    std::string names = identifier("id");
    for (auto const& column : columns)
        names += ", " + identifier(column);
    return "SELECT " + names + " FROM " + identifier(physical);
}

}
