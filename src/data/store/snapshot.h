// snapshot: a snapshot of a SqliteStore, which reads the store one chunk at a time under
// its connection lock, so writers run between chunks.
#pragma once

#include "core/result.h"
#include "data/data_error.h"
#include "data/snapshot/snapshot.h"

#include <memory>

namespace zorv_data::store {

class SqliteStore;

zorv_core::Result<snapshot::Snapshot, DataError> snapshot_of(std::shared_ptr<SqliteStore> store);

// The store as snapshots and archives read it, one chunk per call; it keeps the store alive.
std::shared_ptr<snapshot::Source> source_of(std::shared_ptr<SqliteStore> store);

}
