/*
 * Reads the commits and row changes of a SqliteStore back from its history. Each commit listing
 * runs through listed_for, which queries under read_sql and then drops what the query's member may
 * not see, while row_changes hands back its rows without such narrowing. The SqliteStore methods
 * call the free functions and add to an error what was being done.
 */
#include "data/store/history_reads.h"

#include "data/history/activity.h"
#include "data/history/listing.h"
#include "data/store/sqlite_store.h"
#include "data/store/users.h"

namespace zorv_data::store {

using zorv_core::Result;

namespace {

// The commits the query lists, less those its `seen_by` member may not see, with how many
// the history listed before any was dropped.
Result<history::Listed, DataError> listed_for(SqliteStore& store, ChangeQuery const& query) {
    auto const catalog = store.catalog().value;
    std::vector<catalog::TableId> app_tables;
    if (query.app)
        for (auto const* table : catalog.tables_of(*query.app))
            app_tables.push_back(table->id);
    std::vector<Change> listed;
    ZORV_TRY(store.read_sql([&](driver::Sql& sql) -> Result<void, DataError> {
        listed = ZORV_TRY(history::changes(sql, query, app_tables, catalog));
        return {};
    }));
    // Counted before the erase: of 50 listed commits with 20 hidden from the member, the result
    // holds 30 changes and n = 50.
    auto const n = listed.size();
    if (query.seen_by) {
        // Read only after read_sql has returned, because roles() takes the connection lock itself.
        auto const roles = ZORV_TRY(store.roles());
        std::erase_if(listed, [&](Change const& change) {
            return !seen_by_a_user(roles, catalog, change, *query.seen_by);
        });
    }
    return history::Listed{std::move(listed), n};
}

}

Result<std::vector<Change>, DataError> changes(SqliteStore& store, ChangeQuery const& query) {
    return std::move(ZORV_TRY(listed_for(store, query)).changes);
}

Result<std::vector<RowChange>, DataError> row_changes(SqliteStore& store, ChangeId commit) {
    auto const catalog = store.catalog().value;
    std::vector<RowChange> found;
    ZORV_TRY(store.read_sql([&](driver::Sql& sql) -> Result<void, DataError> {
        found = ZORV_TRY(history::row_changes(sql, commit, catalog));
        return {};
    }));
    return found;
}

Result<std::vector<Change>, DataError> activity(SqliteStore& store, std::string const& member, std::size_t count) {
    // Passes listed_for rather than changes, so history::activity also gets the count from before
    // the narrowing.
    return history::activity([&store](ChangeQuery const& query) { return listed_for(store, query); }, member,
                             count);
}

Result<std::vector<Change>, DataError> SqliteStore::changes(ChangeQuery const& query) {
    return store::changes(*this, query).map_error(doing("list the commits"));
}

Result<std::vector<RowChange>, DataError> SqliteStore::row_changes(ChangeId commit) {
    return store::row_changes(*this, commit).map_error(doing("read the row changes of a commit"));
}

// The lister keeps a reference, so the store must outlive it; its errors lack the context that
// SqliteStore::changes adds.
Lister lister_of(SqliteStore& store) {
    return [&store](ChangeQuery const& query) { return changes(store, query); };
}

}
