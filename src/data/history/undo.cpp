/*
 * Builds the change set that takes one commit back and hands it to the store. undo() looks the
 * commit up, turns its row changes into guarded rows, and adds a catalog change and sources
 * changes where the commit made them. The first part that a later change has overtaken ends the
 * work with a conflict, before anything is written.
 */
#include "data/history/undo.h"

#include "data/history/undo_history.h"
#include "data/store/history_reads.h"
#include "data/store/sqlite_store.h"

#include <algorithm>

namespace zorv_data::history {

using store::GuardedRow;
using zorv_core::Result;

namespace {

DataError changed_after(std::string const& what) {
    return DataError::conflict(what + " changed after that change; undo the later change first");
}

// The row's id as an image records it. None for an absent image, for one without `id` and for an
// id that is no integer or lies above INT64_MAX, which the cast could not keep.
std::optional<std::int64_t> id_in(std::optional<values::RowImage> const& image) {
    auto const* id = image ? image->find("id") : nullptr;
    if (!id)
        return std::nullopt;
    if (auto const* n = std::get_if<std::int64_t>(&id->data))
        return *n;
    if (auto const* n = std::get_if<std::uint64_t>(&id->data); n && *n <= std::uint64_t(INT64_MAX))
        return static_cast<std::int64_t>(*n);
    return std::nullopt;
}

Result<std::optional<store::CatalogChange>, DataError> catalog_back(store::SqliteStore& store, store::ChangeId id,
                                                                     store::ChangeId previous) {
    auto const former = ZORV_TRY(store.catalog_at(previous));
    auto const changed = ZORV_TRY(store.catalog_at(id));
    auto const current = store.catalog();
    // Starts from the current catalog, not the former one, so later changes to other tables
    // survive.
    store::CatalogChange change{current.at, {}, current.value};
    for (auto const& table : changed.tables) {
        auto const* before = former.table(table.id);
        // Equal before and after the commit: it did not touch this table.
        if (before && *before == table)
            continue;
        auto const* now = current.value.table(table.id);
        // The table must still look as the commit left it, or the revert would wipe out a later
        // change.
        if (!now || !same_shape(*now, table))
            return zorv_core::make_unexpected(changed_after(table.name));
        auto reverted = revert(*now, before);
        change.steps.insert(change.steps.end(), reverted.steps.begin(), reverted.steps.end());
        *change.catalog.table_mut(table.id) = std::move(reverted.table);
    }
    return std::optional{std::move(change)};
}

Result<store::SourcesChange, DataError> sources_back(store::SqliteStore& store, std::string const& app,
                                                     store::ChangeId id, store::ChangeId previous) {
    auto const current = ZORV_TRY(store.sources(app));
    // Compares all files of the app, so a later edit to just one of them is a conflict.
    if (current.value != ZORV_TRY(store.sources_at(app, id)))
        return zorv_core::make_unexpected(changed_after(app));
    auto files = ZORV_TRY(store.sources_at(app, previous));
    auto templates = ZORV_TRY(store.templates_at(app, previous));
    return store::SourcesChange{app, current.at, std::move(files), std::move(templates)};
}

}

// Several changes to one row fold into one entry. If row 5 goes from A to B and then to C, the
// entry first says it holds B and gets back A; the second change only raises what it must hold to
// C.
std::vector<GuardedRow> rows_to_put_back(std::vector<store::RowChange> const& changes) {
    std::vector<GuardedRow> rows;
    for (auto const& change : changes) {
        auto const id_before = id_in(change.before).value_or(change.row);
        // A deleted row has no after image and keeps its former id. When a change moves row 5 to
        // id 7, the entry follows to 7, so a later change to 7 still finds it.
        auto const id_after = id_in(change.after).value_or(id_before);
        auto const same = std::find_if(rows.begin(), rows.end(), [&](GuardedRow const& row) {
            return row.table_id == change.table && row.row_id == id_before;
        });
        if (same != rows.end()) {
            same->row_id = id_after;
            same->before = change.after;  // what the row must still hold
            continue;
        }
        // `before` is what the row holds now and must still hold; `after` what it gets back.
        rows.push_back(GuardedRow{change.after, change.before, change.table, id_after});
    }
    // Rows go back in the reverse order of their first change: inserts of 5 and then 6 are taken
    // back as 6, then 5.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

Result<std::optional<store::ChangeId>, DataError> undo(store::SqliteStore& store, store::Stamp const& stamp,
                                                       store::ChangeId id) {
    auto const commit = ZORV_TRY(change_of(store::lister_of(store), id));
    if (!commit)
        return zorv_core::make_unexpected(DataError::refused("There is no such change to undo"));
    if (commit->undone_by)
        return zorv_core::make_unexpected(DataError::refused("That change was already undone"));
    // The state just before the commit: 11 for commit 12. Id 0 stays 0 instead of stepping below
    // it.
    auto const previous = id > 0 ? id - 1 : 0;
    store::Apply change;
    change.undoes = id;
    change.rows = rows_to_put_back(ZORV_TRY(store::row_changes(store, id)));
    if (commit->catalog_changed)
        change.catalog = ZORV_TRY(catalog_back(store, id, previous));
    for (auto const& app : commit->apps)
        change.sources.push_back(ZORV_TRY(sources_back(store, app, id, previous)));
    return store.apply(stamp, change);
}

}
