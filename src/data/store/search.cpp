// The store's search over every app a member uses.
//
// The catalog's tables are copied under the connection lock, so the indexes searched are
// the ones the copied catalog describes: a catalog change replaces both under that lock.
#include "data/store/sqlite_store.h"

#include "data/history/versions.h"
#include "data/search/found_rows.h"

namespace zorv_data::store {

using zorv_core::Result;
using zorv_core::host::FoundRow;

Result<std::vector<FoundRow>, DataError> SqliteStore::search(std::string const& text, std::string const& member) {
    return as_operation("search the rows", {}, [&]() -> Result<std::vector<FoundRow>, DataError> {
        std::scoped_lock lock(m_connection_mutex);
        auto const tables = [&] {
            std::shared_lock catalog_lock(m_catalog_mutex);
            return m_catalog.value.tables;
        }();
        auto const* roles = ZORV_TRY(roles_held());
        auto apps = ZORV_TRY(history::apps(m_file));
        std::erase_if(apps, [&](std::string const& app) { return !roles->may_use(app, member); });
        return search::found_rows(m_file, tables, apps, text, member);
    });
}

}
