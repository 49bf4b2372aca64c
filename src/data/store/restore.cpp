/*
 * Turns a fresh database file into a working store from snapshot bytes that arrive in pieces.
 * restore prepares the file and hands it to a Restoring, take feeds the reader and places the
 * parts it completes, and finish_for checks the total, builds what is derived from the rows and
 * opens the store. The reader, the placing state and the file move forward together across calls,
 * so pieces must come in order and a failed one can't be retried.
 */
#include "data/store/restore.h"

#include "data/history/system_tables.h"
#include "data/history/versions.h"
#include "data/members/membership.h"
#include "data/search/upkeep.h"
#include "data/snapshot/layout.h"
#include "data/sqlite/tables.h"
#include "data/sqlite/tables/triggers.h"
#include "data/store/plans.h"
#include "data/store/sqlite_store.h"

namespace zorv_data::store {

using zorv_core::Result;

namespace restoring {

Result<bool, DataError> holds_nothing(driver::Sql& sql) {
    std::vector<std::string_view> names;
    for (auto const& kept : snapshot::kept_tables())
        names.push_back(kept.name);
    names.push_back("_zorv_plans");
    names.push_back("_zorv_restoring");
    // Stops at the first table with a row. A result without an integer also counts as not empty,
    // so doubt leads to a refusal.
    for (auto const name : names) {
        auto rows = ZORV_TRY(sql.query("SELECT EXISTS (SELECT 1 FROM " + sqlite::tables::identifier(name) + ")", {}));
        if (history::first_integer(rows) != std::optional<std::int64_t>(0))
            return false;
    }
    return true;
}

DataError stopped() {
    return DataError::refused(
        "This restore stopped at an earlier part of the snapshot; restore it again into a fresh store");
}

}

Result<Restoring, DataError> restore(sqlite::SqliteFile fresh) {
    ZORV_TRY(fresh.transaction([](driver::Sql& sql) -> Result<void, DataError> {
        // The system tables must exist before they can be checked, since the check selects from
        // each of them.
        ZORV_TRY(history::prepare(sql));
        if (!ZORV_TRY(restoring::holds_nothing(sql)))
            return zorv_core::make_unexpected(
                DataError::refused("A snapshot is restored only into a store that holds nothing yet"));
        return history::begin_restore(sql);
    }));
    return Restoring(std::move(fresh));
}

Result<void, DataError> Restoring::take(std::string_view bytes) {
    if (m_stopped)
        return zorv_core::make_unexpected(restoring::stopped());
    m_reader.take(bytes);
    auto placed = m_file.transaction([this](driver::Sql& sql) { return place_all(sql); });
    // The reader took the bytes outside the transaction, so undoing the file's changes would not
    // bring the reader back in step with it.
    if (!placed)
        m_stopped = true;
    return placed;
}

Result<void, DataError> Restoring::place_all(driver::Sql& sql) {
    return snapshot::drain(m_reader, [&](snapshot::SnapshotPart&& part) { return m_placing.place(sql, part); });
}

Result<std::shared_ptr<SqliteStore>, DataError> Restoring::finish_for(std::optional<history::Mover> mover) && {
    if (m_stopped)
        return zorv_core::make_unexpected(restoring::stopped());
    auto const header = ZORV_TRY(m_reader.finish());
    ZORV_TRY(m_file.transaction([&](driver::Sql& sql) { return finish_file(sql, header.commit, mover); }));
    return SqliteStore::open(std::move(m_file));
}

Result<void, DataError> Restoring::finish_file(driver::Sql& sql, std::optional<std::int64_t> header_commit,
                                               std::optional<history::Mover> const& mover) {
    auto const* catalog = ZORV_TRY(m_placing.tables(sql));
    // Every kept table and every app table must have been placed, even one without rows: with 10
    // kept tables and 3 in the catalog, the count must be 13.
    if (m_placing.tables_placed() != snapshot::kept_tables().size() + catalog->tables.size())
        return zorv_core::make_unexpected(snapshot::damaged("the rows of some of its tables are missing"));
    if (header_commit != m_placing.newest_commit())
        return zorv_core::make_unexpected(
            snapshot::damaged("its history doesn't end at the commit its header names"));
    // The rename comes before logging starts and before the indexes are built, so it is not logged
    // as a change and the indexes see the new name.
    if (mover)
        ZORV_TRY(mover->rename(sql, catalog->tables));
    ZORV_TRY(sqlite::tables::start_logging(sql, *catalog));
    // The snapshot carries no index: every one is built afresh from the restored rows.
    ZORV_TRY(search::keep_indexes(sql, {}, catalog->tables));
    for (auto const& app : ZORV_TRY(history::apps(sql)))
        ZORV_TRY(remake(sql, app, *catalog));
    ZORV_TRY(members::mark_whole_index(sql));
    // The marker is dropped last and in the same transaction, so a failure in any step above
    // leaves it in place.
    return history::end_restore(sql);
}

}
