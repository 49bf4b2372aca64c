// The store's side of history compaction: planning a segment, recording it once written,
// listing the segments and taking one back. The rules of what stays are compaction's.
//
// Every archive recorded or taken back is counted under the connection lock. An archive
// carries the count from when it was planned and is refused when it moved since: another
// archive recorded or taken back in between may have removed or renumbered rows of its
// range after its file had read them, and recording it would then remove rows that no
// file holds.
#include "data/store/sqlite_store.h"

#include "data/history/archive.h"
#include "data/history/compaction.h"
#include "data/store/snapshot.h"

#include <algorithm>
#include <limits>

namespace zorv_data::store {

using zorv_core::Result;

namespace {

constexpr std::string_view changed_meanwhile = "The history changed while it was being archived; archive it again";

class StoreArchiving final : public history::Archiving {
public:
    StoreArchiving(std::shared_ptr<SqliteStore> store, std::uint64_t moves) : m_store(std::move(store)), m_moves(moves) {}
    Result<void, DataError> archived(history::Archive const& archive) override {
        return m_store->record_archive(archive, m_moves);
    }

private:
    std::shared_ptr<SqliteStore> m_store;
    std::uint64_t m_moves;
};

std::int64_t header_commit(ChangeId last) {
    return static_cast<std::int64_t>(std::min<ChangeId>(last, std::numeric_limits<std::int64_t>::max()));
}

}

Result<std::optional<history::Archive>, DataError> SqliteStore::archive(history::ArchivePolicy const& policy,
                                                                        std::int64_t now) {
    auto const tables = catalog().value.tables;
    std::optional<history::ArchivePlan> planned;
    std::uint64_t moves = 0;
    {
        std::scoped_lock lock(m_connection_mutex);
        planned = ZORV_TRY(history::plan(m_file, tables, policy, now).map_error(doing("plan an archive")));
        moves = m_history_moves;
    }
    if (!planned)
        return std::optional<history::Archive>{};
    snapshot::Pages pages(snapshot::FileKind::History, header_commit(planned->last), now,
                          history::sections(*planned));
    auto self = shared_from_this();
    return std::optional<history::Archive>(std::in_place, std::move(pages), std::move(*planned), policy,
                                           source_of(self), std::make_shared<StoreArchiving>(self, moves));
}

Result<void, DataError> SqliteStore::record_archive(history::Archive const& archive, std::uint64_t moves) {
    std::scoped_lock lock(m_connection_mutex);
    std::shared_lock catalog_lock(m_catalog_mutex);
    if (moves != m_history_moves)
        return zorv_core::make_unexpected(
            in_operation(DataError::conflict(std::string(changed_meanwhile)), "record an archive", {}));
    ZORV_TRY(m_file
                 .transaction([&](driver::Sql& sql) {
                     return history::record(sql, m_catalog.value.tables, archive.plan(), archive.policy());
                 })
                 .map_error(doing("record an archive")));
    ++m_history_moves;
    return {};
}

Result<std::vector<history::Segment>, DataError> SqliteStore::archives() {
    std::scoped_lock lock(m_connection_mutex);
    return history::segments(m_file).map_error(doing("list the archives"));
}

Result<void, DataError> SqliteStore::take_back(std::string_view segment) {
    {
        std::scoped_lock lock(m_connection_mutex);
        ZORV_TRY(m_file.transaction([&](driver::Sql& sql) { return history::take_back(sql, segment); })
                     .map_error(doing("take back an archive")));
        ++m_history_moves;
    }
    Changed changed;
    changed.members = true;
    notify(changed);
    return {};
}

}
