/*
 * Decides whether a member may undo a change set's rows, using only the tables handed in as its
 * catalog. For each row it first refuses tables that only functions write, then builds the table's
 * rule for changeable rows and asks the database whether the live row falls outside it. The first
 * refusal or failed query ends the check. Because the query reads the row as it stands at the
 * call, `after` must match the moment the caller runs it.
 */
#include "data/store/undo_check.h"

#include "data/sql/catalog.h"
#include "data/sql/render.h"
#include "data/sql/rows.h"
#include "data/sqlite/tables.h"
#include "data/view.h"

#include <algorithm>

namespace zorv_data::store {

using driver::SqlValue;
using zorv_core::Result;

namespace {

constexpr char const* alias = "_zorv_rows";

// The rows the member may change in the table, seen from its own app; "nobody" when the
// table's rules can't be made.
sql::Rows changeable_rows(catalog::Catalog const& catalog, catalog::CatalogTable const& table) {
    auto const view = view::AppView::alone(table.app, catalog);
    sql::ViewCatalog const names(view);
    auto rule = sql::changeable(names, table);
    return rule ? *rule : sql::Rows{sql::Nobody{}};
}

Result<bool, DataError> out_of_reach(driver::Sql& sql, catalog::CatalogTable const& table, sql::Rows const& rule,
                                     std::int64_t row_id, std::string const& member) {
    namespace tables = sqlite::tables;
    // IS NOT TRUE catches both false and null, where a plain NOT would let a null rule slip
    // through as reachable. A row id that isn't in the table selects nothing, so it does not count
    // as out of reach.
    auto const statement = "SELECT 1 FROM " + tables::identifier(table.physical) + " AS " + tables::identifier(alias) +
                           " WHERE " + tables::identifier(alias) + "." + tables::identifier("id") + " = ?1 AND (" +
                           sql::condition(rule, alias, 2) + ") IS NOT TRUE LIMIT 1";
    std::vector<SqlValue> values;
    values.emplace_back(std::in_place_type<std::int64_t>, row_id);
    // The member is bound as the second value only when the rule mentions it, keeping the values
    // in step with the statement's parameters.
    if (sql::names_the_member(rule))
        values.emplace_back(member);
    auto found = ZORV_TRY(sql.query_at_most(statement, values, 1));
    return !found.rows.empty();
}

}

Result<void, DataError> check_undo(driver::Sql& sql, std::span<catalog::CatalogTable const> tables,
                                   std::span<store::GuardedRow const> guarded, std::string const& member, bool after) {
    catalog::Catalog const catalog{{tables.begin(), tables.end()}};
    for (auto const& row : guarded) {
        auto const* table = catalog.table(row.table_id);
        if (!table)
            continue;
        if (table->access.only_functions_write())
            return zorv_core::make_unexpected(DataError::refused(
                "Only the app's own functions change " + table->name +
                ", so Undo can't take this change back; change it again in the app."));
        // This comes after the functions-only test, so a row of such a table is refused even when
        // it has nothing on the side being looked at.
        if (!(after ? row.after : row.before))
            continue;
        auto const rule = changeable_rows(catalog, *table);
        if (sql::is_everyone(rule))
            continue;
        if (ZORV_TRY(out_of_reach(sql, *table, rule, row.row_id, member)))
            return zorv_core::make_unexpected(DataError::refused(
                "This change touched rows of " + table->name + " you may not change, so you can't undo it."));
    }
    return {};
}

}
