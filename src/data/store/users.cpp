/*
 * Answers whether a member may use the apps behind a request, a set of tables or a listed commit,
 * all by asking the roles. Nothing here reads the store, so the answers are only as current as the
 * roles and catalog passed in.
 */
#include "data/store/users.h"

namespace zorv_data::store {

zorv_core::Result<void, DataError> refused_unless_used(roles::Roles const& roles, std::string const& app,
                                                       std::string const& member) {
    if (roles.may_use(app, member))
        return {};
    return zorv_core::make_unexpected(
        DataError::refused("The member asking doesn't use the app " + app +
                           ": the space's owner or an admin chooses who uses it, from the app's menu."));
}

bool every_table_used(roles::Roles const& roles, std::span<catalog::CatalogTable const> tables,
                      std::span<catalog::TableId const> ids, std::string const& member) {
    // With no ids the answer is true.
    for (auto const id : ids)
        for (auto const& table : tables)
            if (table.id == id && !roles.may_use(table.app, member))
                return false;
    return true;
}

bool seen_by_a_user(roles::Roles const& roles, catalog::Catalog const& catalog, store::Change const& change,
                    std::string const& member) {
    for (auto const& app : change.apps)
        if (!roles.may_use(app, member))
            return false;
    if (change.tables.empty())
        return true;
    // One visible table is enough: a commit touching tables 4 and 7 is shown to a member who uses
    // only the app of 7.
    for (auto const id : change.tables) {
        auto const* table = catalog.table(id);
        if (!table || roles.may_use(table->app, member))
            return true;
    }
    return false;
}

}
