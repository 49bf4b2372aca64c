// history_reads: the history of a SqliteStore read back: its commits as a query chooses
// them and the row changes of one commit. A listing for a member takes the connection lock
// twice, once to list and once to read the roles it narrows by; every other call once.
#pragma once

#include "core/result.h"
#include "data/data_error.h"
#include "data/store/change.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zorv_data::store {

class SqliteStore;

zorv_core::Result<std::vector<Change>, DataError> changes(SqliteStore& store, ChangeQuery const& query);
zorv_core::Result<std::vector<RowChange>, DataError> row_changes(SqliteStore& store, ChangeId commit);

// A listing of commits, as undo and the activity page read the history.
using Lister = std::function<zorv_core::Result<std::vector<Change>, DataError>(ChangeQuery const&)>;
Lister lister_of(SqliteStore& store);

// The commits the member may see, newest first, that someone made: at most `count`.
zorv_core::Result<std::vector<Change>, DataError> activity(SqliteStore& store, std::string const& member,
                                                          std::size_t count);

}
