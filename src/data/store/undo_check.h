// undo_check: whether a member may undo a change set's rows. Looked at before the rows
// are written (the rows as they are must be changeable) and after (the rows as they end
// must be changeable), so a member can neither undo changes to rows out of reach nor
// bring such rows back. A row whose rule gives null counts as out of reach.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/store/change_set.h"

#include <span>
#include <string>

namespace zorv_data::store {

// `after`: look at each row's `after` side, else at its `before` side.
zorv_core::Result<void, DataError> check_undo(driver::Sql& sql, std::span<catalog::CatalogTable const> tables,
                                              std::span<store::GuardedRow const> rows, std::string const& member,
                                              bool after);

}
