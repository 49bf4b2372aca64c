// sqlite_store: the store of one local space over its one SQLite file.
//
// The store starts no thread: every operation runs on its caller's thread. It keeps:
// - the watchers, behind their own lock, shared with every Watch through a weak handle;
// - the connection, behind the connection lock, held for one read, one write transaction
//   or one recording at a time, never while a watcher runs;
// - the current catalog with the commit that recorded it, behind the catalog lock (read
//   to copy or consult it, written only to replace it after a kept commit recorded one).
// Lock order: connection lock, then catalog lock; nobody waits for the connection lock
// while holding the catalog lock. Watchers are called after every lock is released, on a
// copied list, so a watcher may call the store and may drop its own Watch.
//
// The file is opened in write-ahead-log mode, so a crash never loses a reported commit
// and readers in other processes never see half of one.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/history/commits.h"
#include "data/history/versions.h"
#include "data/members.h"
#include "data/roles.h"
#include "data/sqlite/file.h"
#include "data/store/records.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

namespace zorv_data::store {

class SqliteStore {
public:
    static zorv_core::Result<std::shared_ptr<SqliteStore>, DataError> open(sqlite::SqliteFile file);
    static zorv_core::Result<std::shared_ptr<SqliteStore>, DataError> open_path(std::string const& path);

    // The current catalog and its version; never fails and takes no connection lock.
    Versioned<catalog::Catalog> catalog() const;
    zorv_core::Result<catalog::Catalog, DataError> catalog_at(ChangeId at);
    zorv_core::Result<std::vector<std::string>, DataError> apps();
    zorv_core::Result<Versioned<history::Files>, DataError> sources(std::string const& app);
    zorv_core::Result<history::Files, DataError> sources_at(std::string const& app, ChangeId at);
    zorv_core::Result<std::vector<history::TemplateParts>, DataError> templates_at(std::string const& app, ChangeId at);
    zorv_core::Result<Versioned<std::optional<SpaceDefinition>>, DataError> space();
    // Whether any of the ids is a row of the table the app names `table`.
    zorv_core::Result<bool, DataError> any_id_exists(std::string const& app, std::string const& table,
                                                      std::vector<std::int64_t> const& ids);

    // One commit out of a change set; no commit when nothing changed.
    zorv_core::Result<std::optional<ChangeId>, DataError> apply(Stamp const& stamp, Apply const& change);
    // A commit that changes nothing and records only its stamp.
    zorv_core::Result<ChangeId, DataError> record_words(Stamp const& stamp);

    Watch watch(Watcher watcher);

    // Runs `work` with the connection under the connection lock, outside any transaction:
    // a snapshot reads the store this way, one chunk at a time (snapshot.cpp).
    zorv_core::Result<void, DataError> read_sql(std::function<zorv_core::Result<void, DataError>(driver::Sql&)> const& work);

    // The people of the space. Each call takes the connection lock once.
    zorv_core::Result<std::vector<members::MemberRecord>, DataError> members();
    zorv_core::Result<void, DataError> record_member(zorv_core::host::Member const& member, std::int64_t when);
    zorv_core::Result<void, DataError> record_last_seen(std::string const& member, std::int64_t when);
    // In one transaction, so a departed member never keeps roles.
    zorv_core::Result<void, DataError> record_departure(std::string const& member, std::int64_t when);
    zorv_core::Result<roles::Roles, DataError> roles();
    // In one transaction; the watchers hear that the people changed.
    zorv_core::Result<void, DataError> change_roles(roles::RoleChange const& change);
    zorv_core::Result<std::optional<zorv_core::json::Value>, DataError> recall(std::string const& app,
                                                                               std::string const& member,
                                                                               std::string const& key);
    zorv_core::Result<void, DataError> remember(std::string const& app, std::string const& member,
                                                std::string const& key, zorv_core::json::Value const& value);

private:
    struct Listeners {
        std::mutex mutex;  // guards entries only
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Watcher const>>> entries;
        std::atomic<std::uint64_t> next{0};
    };
    struct Committed {
        ChangeId id;
        std::vector<catalog::TableId> tables;
        history::Made made;
        bool resent = false;  // the write id was seen before: this is its kept commit, nothing ran
    };
    using Body = std::function<zorv_core::Result<history::Made, DataError>(driver::Sql&, ChangeId)>;

    SqliteStore(sqlite::SqliteFile file, Versioned<catalog::Catalog> catalog);

    // The commit frame; call with the connection lock held. A stamp whose write id this
    // member already used answers that write's kept commit and runs nothing. `tables` gives the catalog
    // the commit closes with when the body recorded none.
    zorv_core::Result<std::optional<Committed>, DataError> commit(Stamp const& stamp, CommitKind kind,
                                                                  std::optional<ChangeId> undoes,
                                                                  std::vector<catalog::CatalogTable> const& tables,
                                                                  Body const& body);
    void notify(Changed const& changed) const;

    std::shared_ptr<Listeners> m_listeners = std::make_shared<Listeners>();
    mutable std::mutex m_connection_mutex;  // guards m_file
    sqlite::SqliteFile m_file;
    mutable std::shared_mutex m_catalog_mutex;  // guards m_catalog; taken after m_connection_mutex
    Versioned<catalog::Catalog> m_catalog;
};

}
