// The store's recordings of people: thin calls into the member records, the membership
// decisions and the activity log under the connection lock; a call of more than one
// statement runs in one write transaction. Every recording that can change roles forgets
// the roles the store holds parsed.
#include "data/store/sqlite_store.h"

#include "data/members/membership.h"

namespace zorv_data::store {

using zorv_core::Result;

namespace {

// The notice sent after a change to people: it names no commit and no tables.
Changed people_changed() {
    Changed changed;
    changed.members = true;
    return changed;
}

}

// The held roles are dropped under the same lock as the write, so roles() cannot read them in
// between. They are dropped even when the transaction then fails, which costs no more than reading
// them again. The work runs with the connection lock held and should use the sql it is given, not
// the store's locking methods.
Result<void, DataError> SqliteStore::record_people(Work const& work) {
    std::scoped_lock lock(m_connection_mutex);
    m_roles.reset();
    return m_file.transaction(work);
}

Result<std::vector<members::MemberRecord>, DataError> SqliteStore::members() {
    std::scoped_lock lock(m_connection_mutex);
    return members::members(m_file).map_error(doing("list the members"));
}

// Goes straight to m_file and leaves the held roles in place. A recording that came to touch roles
// would have to go through record_people, or roles() could answer with old ones.
Result<void, DataError> SqliteStore::record_member(zorv_core::host::Member const& member, std::int64_t when) {
    std::scoped_lock lock(m_connection_mutex);
    return members::record_member(m_file, member, when).map_error(doing("record a member"));
}

Result<void, DataError> SqliteStore::record_last_seen(std::string const& member, std::int64_t when) {
    std::scoped_lock lock(m_connection_mutex);
    return members::record_last_seen(m_file, member, when).map_error(doing("record when a member was last seen"));
}

Result<void, DataError> SqliteStore::record_departure(std::string const& member, std::int64_t when) {
    // NOTE: marking the departure and dropping the roles are two statements; a failure
    // between them must not leave a departed member holding the owner role.
    return record_people([&](driver::Sql& sql) { return members::record_departure(sql, member, when); })
        .map_error(doing("record a departure"));
}

// Returns a copy made under the lock, so a caller such as listed_for can go on using it after the
// lock is released, even while the roles change.
Result<roles::Roles, DataError> SqliteStore::roles() {
    std::scoped_lock lock(m_connection_mutex);
    return *ZORV_TRY(roles_held().map_error(doing("read the roles")));
}

Result<void, DataError> SqliteStore::change_roles(roles::RoleChange const& change) {
    ZORV_TRY(record_people([&](driver::Sql& sql) { return members::change_roles(sql, change); })
                 .map_error(doing("change the roles")));
    // Reached only when the transaction succeeded, and after record_people has released the
    // connection lock, so whoever is notified may read the store again.
    notify(people_changed());
    return {};
}

Result<void, DataError> SqliteStore::record_made(audit::Asker const& maker) {
    ZORV_TRY(record_people([&](driver::Sql& sql) { return members::record_made(sql, maker); })
                 .map_error(doing("record the maker")));
    notify(people_changed());
    return {};
}

Result<members::Decision, DataError> SqliteStore::decide(members::MembershipStep const& step,
                                                         members::Authenticated const& asker) {
    // The work can return only success or an error, so the decision leaves the transaction through
    // this variable; an error from members::decide returns before it is used.
    members::Decision decision;
    ZORV_TRY(record_people([&](driver::Sql& sql) -> Result<void, DataError> {
                 decision = ZORV_TRY(members::decide(sql, asker, step));
                 return {};
             }).map_error(doing("decide a membership step")));
    // Only a decision that holds the bool true sends a notice. A false, or another alternative of
    // the variant, for which get_if gives null, is returned to the caller without one, though the
    // held roles were dropped all the same.
    auto const* changed = std::get_if<bool>(&decision);
    if (changed && *changed)
        notify(people_changed());
    return decision;
}

Result<std::vector<members::InvitationRecord>, DataError> SqliteStore::invitations() {
    std::scoped_lock lock(m_connection_mutex);
    return members::invitations(m_file).map_error(doing("list the invitations"));
}

// Writes an entry in a transaction of its own. import_rows instead appends its entry inside the
// import's commit, so that the entry and the rows are kept or lost together.
Result<void, DataError> SqliteStore::record(audit::Asker const& asker, audit::Audited const& what) {
    std::scoped_lock lock(m_connection_mutex);
    return m_file.transaction([&](driver::Sql& sql) { return audit::append(sql, asker, what); })
        .map_error(doing("record an activity"));
}

Result<std::vector<audit::AuditEntry>, DataError> SqliteStore::activity_log() {
    std::scoped_lock lock(m_connection_mutex);
    return audit::entries(m_file).map_error(doing("read the activity log"));
}

Result<std::vector<members::IndexDue>, DataError> SqliteStore::index_due() {
    std::scoped_lock lock(m_connection_mutex);
    return members::index_due(m_file).map_error(doing("list the membership index keys due"));
}

// To be called after the service has been told of the keys from index_due: acknowledging them
// earlier could lose a key if the telling then failed.
Result<void, DataError> SqliteStore::index_written(std::uint64_t through) {
    std::scoped_lock lock(m_connection_mutex);
    return m_file.transaction([&](driver::Sql& sql) { return members::index_written(sql, through); })
        .map_error(doing("acknowledge membership index keys"));
}

// The optional lets a value that was never kept be told apart from a kept JSON null, and both from
// a failed read.
Result<std::optional<zorv_core::json::Value>, DataError> SqliteStore::recall(std::string const& app,
                                                                            std::string const& member,
                                                                            std::string const& key) {
    std::scoped_lock lock(m_connection_mutex);
    return members::recall(m_file, app, member, key).map_error(doing("recall a kept value", app));
}

// Sends no change notice, so code that waits for one does not learn of a newly kept value and has
// to call recall.
Result<void, DataError> SqliteStore::remember(std::string const& app, std::string const& member,
                                              std::string const& key, zorv_core::json::Value const& value) {
    std::scoped_lock lock(m_connection_mutex);
    return members::remember(m_file, app, member, key, value).map_error(doing("keep a value", app));
}

}
