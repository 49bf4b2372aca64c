/*
 * Lets snapshots read a SqliteStore through the snapshot::Source interface. Each read_sql call of
 * the source goes to the store, which takes the connection lock for that call alone.
 */
#include "data/store/snapshot.h"

#include "data/store/sqlite_store.h"

namespace zorv_data::store {

namespace {

// The store as a snapshot reads it; the snapshot keeps the store alive while it is made.
class StoreSource final : public snapshot::Source {
public:
    explicit StoreSource(std::shared_ptr<SqliteStore> store) : m_store(std::move(store)) {}
    zorv_core::Result<void, DataError> read_sql(snapshot::Work const& work) override {
        return m_store->read_sql(work);
    }

private:
    std::shared_ptr<SqliteStore> m_store;
};

}

zorv_core::Result<void, DataError>
SqliteStore::read_sql(std::function<zorv_core::Result<void, DataError>(driver::Sql&)> const& work) {
    // The mutex is not recursive, so `work` must use the connection it is given and not call store
    // methods that take this lock.
    std::scoped_lock lock(m_connection_mutex);
    return work(m_file);
}

std::shared_ptr<snapshot::Source> source_of(std::shared_ptr<SqliteStore> store) {
    return std::make_shared<StoreSource>(std::move(store));
}

zorv_core::Result<snapshot::Snapshot, DataError> snapshot_of(std::shared_ptr<SqliteStore> store) {
    return snapshot::Snapshot::of(source_of(std::move(store)));
}

Answer<snapshot::Snapshot> SqliteStore::snapshot() {
    return snapshot_of(shared_from_this()).map_error(doing("make a snapshot"));
}

}
