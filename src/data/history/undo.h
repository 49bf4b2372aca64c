// undo: takes one commit back by making a new commit, of kind "undo", that puts back the
// rows it wrote, the catalog tables it changed and the app sources it recorded. Redo is
// the same taken back from an undo commit.
//
// undo() only reads and builds; the store's apply writes the whole change set in one
// transaction. Whatever could move between the reads and the write is guarded: the
// catalog change and each sources change carry the version they were built on, and each
// row carries the image it must still hold, so a change made in between is refused
// instead of overwritten. Who may undo what, and the stamp, are the caller's.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/store/change.h"
#include "data/store/change_set.h"
#include "data/store/step.h"

#include <optional>
#include <utility>
#include <vector>

namespace zorv_data::store {
class SqliteStore;
}

namespace zorv_data::history {

// The new commit, or none when taking the commit back changes nothing.
zorv_core::Result<std::optional<store::ChangeId>, DataError> undo(store::SqliteStore& store, store::Stamp const& stamp,
                                                                  store::ChangeId id);

struct Reverted {
    catalog::CatalogTable table;
    std::vector<store::Step> steps;
};
// The current table brought back to its former form (none: the commit created it, so it is
// hidden). No physical column is forgotten: a column the commit added is kept hidden.
Reverted revert(catalog::CatalogTable const& current, catalog::CatalogTable const* former);

// The guarded rows that put a commit's row changes back, newest row first.
std::vector<store::GuardedRow> rows_to_put_back(std::vector<store::RowChange> const& changes);

}
