// The store's recordings of people: thin calls into the member records under the
// connection lock; a call of two statements runs in one write transaction.
#include "data/store/sqlite_store.h"

namespace zorv_data::store {

using zorv_core::Result;

Result<std::vector<members::MemberRecord>, DataError> SqliteStore::members() {
    std::scoped_lock lock(m_connection_mutex);
    return members::members(m_file);
}

Result<void, DataError> SqliteStore::record_member(zorv_core::host::Member const& member, std::int64_t when) {
    std::scoped_lock lock(m_connection_mutex);
    return members::record_member(m_file, member, when);
}

Result<void, DataError> SqliteStore::record_last_seen(std::string const& member, std::int64_t when) {
    std::scoped_lock lock(m_connection_mutex);
    return members::record_last_seen(m_file, member, when);
}

Result<void, DataError> SqliteStore::record_departure(std::string const& member, std::int64_t when) {
    std::scoped_lock lock(m_connection_mutex);
    // NOTE: marking the departure and dropping the roles are two statements; a failure
    // between them must not leave a departed member holding the owner role.
    return m_file.transaction([&](driver::Sql& sql) { return members::record_departure(sql, member, when); });
}

Result<roles::Roles, DataError> SqliteStore::roles() {
    std::scoped_lock lock(m_connection_mutex);
    return members::roles(m_file);
}

Result<void, DataError> SqliteStore::change_roles(roles::RoleChange const& change) {
    {
        std::scoped_lock lock(m_connection_mutex);
        ZORV_TRY(m_file.transaction([&](driver::Sql& sql) { return members::change_roles(sql, change); }));
    }
    Changed changed;
    changed.members = true;
    notify(changed);
    return {};
}

Result<std::optional<zorv_core::json::Value>, DataError> SqliteStore::recall(std::string const& app,
                                                                            std::string const& member,
                                                                            std::string const& key) {
    std::scoped_lock lock(m_connection_mutex);
    return members::recall(m_file, app, member, key);
}

Result<void, DataError> SqliteStore::remember(std::string const& app, std::string const& member,
                                              std::string const& key, zorv_core::json::Value const& value) {
    std::scoped_lock lock(m_connection_mutex);
    return members::remember(m_file, app, member, key, value);
}

}
