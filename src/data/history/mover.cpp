/*
 * Moves everything recorded for one member id to another: commits, the tables keyed by member, the
 * member row, and the columns of app tables that hold member ids. The same columns are rewritten
 * inside the logged row images, so history and live rows go on naming the same member. The updates
 * run one after another without a transaction of their own, so a failure midway leaves the earlier
 * ones for the caller to roll back.
 */
#include "data/history/mover.h"

#include "data/access/decisions.h"
#include "data/sqlite/tables.h"

#include <array>

namespace zorv_data::history {

using driver::SqlValue;
using sqlite::tables::identifier;
using zorv_core::Result;

namespace {

Result<void, DataError> run(driver::Sql& sql, std::string const& statement, std::string const& from,
                            std::string const& to) {
    std::array<SqlValue, 2> const ids{from, to};
    return sql.execute(statement, ids);
}

// An author is rewritten only when it is exactly "person:" and the old id, while the member column
// holds the bare id.
Result<void, DataError> rename_people(driver::Sql& sql, std::string const& from, std::string const& to) {
    ZORV_TRY(run(sql, "UPDATE _zorv_commits SET author = ?2 WHERE author = ?1", "person:" + from, "person:" + to));
    ZORV_TRY(run(sql, "UPDATE _zorv_commits SET member = ?2 WHERE member = ?1", from, to));
    // Where the new id already has a row under the same key, OR REPLACE deletes that row and the
    // moved one takes its place.
    for (auto const* table : {"_zorv_stored", "_zorv_writes", "_zorv_calls", "_zorv_roles"})
        ZORV_TRY(run(sql, std::string("UPDATE OR REPLACE ") + table + " SET member = ?2 WHERE member = ?1", from, to));
    // When both ids have a member row, the new one keeps the earlier joining and the later sighting.
    ZORV_TRY(run(sql,
                 "UPDATE _zorv_members SET joined_at = min(joined_at, (SELECT joined_at FROM _zorv_members WHERE id = "
                 "?1)), last_seen_at = max(last_seen_at, (SELECT last_seen_at FROM _zorv_members WHERE id = ?1)) "
                 "WHERE id = ?2 AND EXISTS (SELECT 1 FROM _zorv_members WHERE id = ?1)",
                 from, to));
    // Must follow the merge, which still reads the old row. Joined 100 and seen 500 merged into
    // joined 300 and seen 400 leaves 100 and 500 under the new id.
    ZORV_TRY(run(sql, "DELETE FROM _zorv_members WHERE id = ?1 AND EXISTS (SELECT 1 FROM _zorv_members WHERE id = ?2)",
                 from, to));
    // After a merge the old row is gone and this changes nothing; otherwise it carries the only
    // row over.
    return run(sql, "UPDATE _zorv_members SET id = ?2 WHERE id = ?1", from, to);
}

Result<void, DataError> rename_column(driver::Sql& sql, std::string const& from, std::string const& to,
                                      catalog::CatalogTable const& table, std::string const& column) {
    auto const quoted = identifier(column);
    return run(sql, "UPDATE " + identifier(table.physical) + " SET " + quoted + " = ?2 WHERE " + quoted + " = ?1", from,
               to);
}

}

// Without a table the column is rewritten in the images of every table; with one, ?4 and its value
// are added together. An image that is null or lacks the column extracts as null and is left
// alone.
Result<void, DataError> rename_in_row_images(driver::Sql& sql, std::string const& from, std::string const& to,
                                             std::string const& column, std::optional<catalog::TableId> table) {
    std::vector<SqlValue> values{from, to, "$." + identifier(column)};
    if (table)
        values.emplace_back(catalog::table_id_text(*table));
    auto const only = table ? std::string(" AND tbl = ?4") : std::string();
    for (auto const* image : {"before", "after"}) {
        std::string const i(image);
        ZORV_TRY(sql.execute("UPDATE _zorv_row_changes SET " + i + " = json_set(" + i + ", ?3, ?2) WHERE json_extract(" +
                                 i + ", ?3) = ?1" + only,
                             values));
    }
    return {};
}

Result<void, DataError> Mover::rename(driver::Sql& sql, std::span<catalog::CatalogTable const> tables) const {
    if (from.empty() || to.empty())
        return zorv_core::make_unexpected(
            DataError::refused("A space moves for a member named by their id where it was and where it goes"));
    // Equal ids must stop here: the delete in rename_people() would find the row itself as the
    // existing new one and remove the member.
    if (from == to)
        return {};
    ZORV_TRY(rename_people(sql, from, to));
    for (auto const& table : tables)
        ZORV_TRY(rename_column(sql, from, to, table, "addedBy"));
    ZORV_TRY(rename_in_row_images(sql, from, to, "addedBy", std::nullopt));
    // These columns are rewritten only in their own table's images, since another table may use
    // the same column name for something else.
    for (auto const& member : access::member_columns(tables)) {
        if (!member.table)
            continue;
        ZORV_TRY(rename_column(sql, from, to, *member.table, member.physical));
        ZORV_TRY(rename_in_row_images(sql, from, to, member.physical, member.table->id));
    }
    return {};
}

}
