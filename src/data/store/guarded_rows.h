// guarded_rows: writing whole row images, each guarded by the image the row must still
// have. Undo, redo and the take-back of a turn write their rows this way: a column that
// someone changed since is a conflict, except text, which the take-back merge may settle.
// Runs inside the caller's write transaction; the first conflict or failure ends it.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/store/change_set.h"

#include <span>

namespace zorv_data::store {

zorv_core::Result<void, DataError> write_guarded(driver::Sql& sql, std::span<catalog::CatalogTable const> tables,
                                                 std::span<store::GuardedRow const> rows);

}
