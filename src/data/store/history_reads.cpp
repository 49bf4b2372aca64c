#include "data/store/history_reads.h"

#include "data/history/activity.h"
#include "data/history/listing.h"

namespace zorv_data::store {

using zorv_core::Result;

Result<std::vector<Change>, DataError> changes(SqliteStore& store, ChangeQuery const& query) {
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
    return listed;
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
    // NOTE: nothing is dropped after the listing here yet, so what it listed is what it kept.
    return activity::activity(
        [&store](ChangeQuery const& query) -> Result<activity::Listed, DataError> {
            auto listed = ZORV_TRY(changes(store, query));
            auto const n = listed.size();
            return activity::Listed{std::move(listed), n};
        },
        member, count);
}

Lister lister_of(SqliteStore& store) {
    return [&store](ChangeQuery const& query) { return changes(store, query); };
}

}
