// restore: a snapshot restored into a fresh store file, piece by piece as it arrives.
//
// States, moved on by the functions named:
//   fresh file → prepared and marked (restore) → pieces placed (Restoring::take, any
//   number of times) → finished (Restoring::finish_for): a working store, marker gone.
// A piece that fails stops the restoring: every later piece and the finish refuse. Each
// piece is placed in a transaction of its own, so rows of earlier pieces stay in the file,
// but the restore marker keeps the store from opening it; only a restore into another
// fresh file recovers. App tables are filled without change-log triggers; triggers, rule
// indexes, full-text indexes, plans and the membership index queue are made once, at the finish.
#pragma once

#include "core/result.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/history/mover.h"
#include "data/snapshot/placing.h"
#include "data/snapshot/reader.h"
#include "data/sqlite/file.h"

#include <memory>
#include <optional>
#include <string_view>

namespace zorv_data::store {

class SqliteStore;

class Restoring {
public:
    // Feeds one piece of the snapshot and places every part it completes, in one transaction.
    zorv_core::Result<void, DataError> take(std::string_view bytes);
    // Checks that the whole snapshot came, renames a member when a mover is given, starts
    // change logging, builds the full-text indexes, remakes the plans, queues the
    // membership index, drops the marker and opens the store.
    zorv_core::Result<std::shared_ptr<SqliteStore>, DataError> finish_for(std::optional<history::Mover> mover) &&;

private:
    friend zorv_core::Result<Restoring, DataError> restore(sqlite::SqliteFile fresh);
    explicit Restoring(sqlite::SqliteFile file) : m_file(std::move(file)) {}
    zorv_core::Result<void, DataError> place_all(driver::Sql& sql);
    zorv_core::Result<void, DataError> finish_file(driver::Sql& sql, std::optional<std::int64_t> header_commit,
                                                   std::optional<history::Mover> const& mover);

    snapshot::SnapshotReader m_reader;
    snapshot::Placing m_placing;
    sqlite::SqliteFile m_file;
    bool m_stopped = false;
};

// Prepares the fresh file's system tables and sets the restore marker, in one transaction.
// Refuses a file that holds anything.
zorv_core::Result<Restoring, DataError> restore(sqlite::SqliteFile fresh);

namespace restoring {
// Whether every kept table, the plans and the restore marker are empty.
zorv_core::Result<bool, DataError> holds_nothing(driver::Sql& sql);
// "This restore stopped at an earlier part of the snapshot; restore it again into a fresh store".
DataError stopped();
}

}
