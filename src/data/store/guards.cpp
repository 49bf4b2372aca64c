/*
 * Turns a table's access rules into SQL that looks for a single row, and refuses when it finds
 * one. guards makes a query for each touched table of the view whose writer rule names the member,
 * and Guard::check runs it for a commit. seen and Seen::check tell a member that a row is visible
 * but not theirs to change. In both checks an empty answer means success, and the order of the
 * bound values must follow the numbered placeholders.
 */
#include "data/store/guards.h"

#include "data/history/commits.h"
#include "data/sql/catalog.h"
#include "data/sql/render.h"
#include "data/sql/rows.h"
#include "data/sqlite/tables.h"

namespace zorv_data::store {

using driver::SqlValue;
using zorv_core::Result;
namespace tables = sqlite::tables;

namespace {

// The rule's condition reaches the row by this name, so the same one has to go to rows_of_table
// and sql::condition.
constexpr char const* alias = "_zorv_rows";

catalog::CatalogTable const* table_in(view::AppView const& view, catalog::TableId id) {
    for (auto const& table : view.tables())
        if (table.id == id)
            return &table;
    return nullptr;
}

Result<sql::Rows, DataError> rule_of(view::AppView const& view, catalog::CatalogTable const& table,
                                     std::vector<access::Rule> const& rules) {
    sql::ViewCatalog const names(view);
    auto rule = sql::rows_of(names, table, rules);
    if (!rule)
        return zorv_core::make_unexpected(DataError::refused(std::move(rule).error()));
    return std::move(*rule);
}

// The text stops at the id column; the caller appends the test, " = ?1" for one row or " IN (...)"
// for those of a commit.
std::string rows_of_table(catalog::CatalogTable const& table) {
    return "SELECT 1 FROM " + tables::identifier(table.physical) + " AS " + tables::identifier(alias) + " WHERE " +
           tables::identifier(alias) + "." + tables::identifier("id");
}

}

// Needs the commit's row changes to be logged already, since the query picks its rows from that
// log.
Result<void, DataError> Guard::check(driver::Sql& sql, store::ChangeId commit) const {
    std::array<SqlValue, 3> values{history::change_id_value(commit), catalog::table_id_text(table_id), member};
    auto found = ZORV_TRY(sql.query_at_most(query, values, 1));
    if (found.rows.empty())
        return {};
    return zorv_core::make_unexpected(DataError::refused("You aren't one of the members who may add or change this in " +
                                                         table_name + ", so nothing changed."));
}

Result<void, DataError> Seen::check(driver::Sql& sql) const {
    auto found = ZORV_TRY(sql.query_at_most(query, values, 1));
    if (found.rows.empty())
        return {};
    return zorv_core::make_unexpected(DataError::refused("You can see this row of " + table_name +
                                                         " but may not change it, so nothing changed."));
}

Result<std::vector<Guard>, DataError> guards(view::AppView const& view, std::span<catalog::TableId const> touched,
                                             std::string const& member) {
    std::vector<Guard> made;
    for (auto const id : touched) {
        auto const* table = table_in(view, id);
        if (!table)
            continue;
        if (table->access.only_functions_write())
            return zorv_core::make_unexpected(DataError::refused("Only the functions of " + table->app + " change " +
                                                                 table->name + ": call one of them to make this change."));
        auto const rule = ZORV_TRY(rule_of(view, *table, table->access.writer_rules()));
        if (!sql::names_the_member(rule))
            continue;
        // Finds a row the writer rule does not hold for, judged as the row stands after the
        // change. If a commit updates rows 4 and 9 and the rule holds for 4 alone, 9 is found and
        // the commit is refused.
        auto query = rows_of_table(*table) +
                     " IN (SELECT row FROM _zorv_row_changes WHERE commit_id = ?1 AND tbl = ?2 AND op <> 'delete') "
                     "AND NOT " + sql::condition(rule, alias, 3) + " LIMIT 1";
        made.push_back(Guard{std::move(query), table->name, member, table->id});
    }
    return made;
}

Result<std::optional<Seen>, DataError> seen(view::AppView const& view, catalog::TableId id, std::int64_t row,
                                            std::string const& member) {
    auto const* table = table_in(view, id);
    if (!table)
        return std::optional<Seen>{};
    auto const read = ZORV_TRY(rule_of(view, *table, table->access.read));
    auto const change = table->access.only_functions_write()
                            ? sql::Rows{sql::Nobody{}}
                            : ZORV_TRY(rule_of(view, *table, table->access.writer_rules()));
    // Under equal rules a row the member sees is one they may change, so there is nothing to
    // explain.
    if (read == change)
        return std::optional<Seen>{};
    Seen check;
    check.query = rows_of_table(*table) + " = ?1 AND " + sql::condition(read, alias, 2) + " LIMIT 1";
    check.values.emplace_back(std::in_place_type<std::int64_t>, row);
    // The condition uses ?2 only when the rule names the member, and SQLite rejects a value for a
    // placeholder the statement lacks.
    if (sql::names_the_member(read))
        check.values.emplace_back(member);
    check.table_name = table->name;
    return std::optional<Seen>{std::move(check)};
}

}
