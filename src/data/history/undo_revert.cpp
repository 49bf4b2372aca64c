// Bringing a catalog table back to its form before a commit, as steps for the store.
#include "data/history/undo.h"

#include <algorithm>
#include <set>

namespace zorv_data::history {

using catalog::CatalogColumn;
using catalog::CatalogTable;

namespace {

void revert_column(CatalogColumn const& c, CatalogColumn const& p, catalog::TableId table,
                   std::vector<store::Step>& steps) {
    if (c.hidden && !p.hidden)
        steps.push_back(store::ShowColumn{table, c.id});
    if (!c.hidden && p.hidden)
        steps.push_back(store::HideColumn{table, c.id});
    if (c.name != p.name)
        steps.push_back(store::RenameColumn{c.name, p.name, table, c.id});
    if (c.physical != p.physical)
        steps.push_back(store::ChangeKind{c.physical, p.physical, c.kind, p.kind, table, c.id});
    else if (c.optional != p.optional || c.default_value != p.default_value)
        steps.push_back(store::ChangeColumn{table, c.id});
}

// P's retired columns, then one for every column of C and every retired column of C,
// leaving out each physical column the reverted table keeps already.
void keep_every_physical_column(CatalogTable const& current, CatalogTable& reverted) {
    std::set<std::string> kept;
    for (auto const& column : reverted.columns)
        kept.insert(column.physical);
    for (auto const& old : reverted.retired)
        kept.insert(old.physical);
    auto keep = [&](catalog::RetiredColumn old) {
        if (kept.insert(old.physical).second)
            reverted.retired.push_back(std::move(old));
    };
    for (auto const& column : current.columns)
        keep({column.id, column.physical, column.kind});
    for (auto const& old : current.retired)
        keep(old);
}

std::vector<catalog::ColumnId> visible_ids_in(CatalogTable const& table, CatalogTable const& other) {
    std::vector<catalog::ColumnId> ids;
    for (auto const* column : table.visible_columns()) {
        auto const* there = other.column_by_id(column->id);
        if (there && !there->hidden)
            ids.push_back(column->id);
    }
    return ids;
}

// The searchable columns by their ids, in order: a rename or a move to another physical
// column doesn't change which columns are searched.
std::vector<catalog::ColumnId> searchable(CatalogTable const& table) {
    std::vector<catalog::ColumnId> ids;
    for (auto const* column : table.searchable_columns())
        ids.push_back(column->id);
    return ids;
}

}

Reverted revert(CatalogTable const& current, CatalogTable const* former) {
    Reverted out{current, {}};
    auto const id = current.id;
    if (!former) {
        out.table.hidden = true;
        if (!current.hidden)
            out.steps.push_back(store::HideTable{id});
        return out;
    }
    out.table = *former;
    out.table.next = std::max(current.next, former->next);
    if (current.hidden && !former->hidden)
        out.steps.push_back(store::ShowTable{id});
    if (!current.hidden && former->hidden)
        out.steps.push_back(store::HideTable{id});
    if (current.name != former->name)
        out.steps.push_back(store::RenameTable{current.name, former->name, id});
    for (auto const& c : current.columns) {
        if (auto const* p = former->column_by_id(c.id)) {
            revert_column(c, *p, id, out.steps);
            continue;
        }
        // The commit added it: hidden, it keeps its values.
        if (!c.hidden)
            out.steps.push_back(store::HideColumn{id, c.id});
        auto kept = c;
        kept.hidden = true;
        out.table.columns.push_back(std::move(kept));
    }
    keep_every_physical_column(current, out.table);
    if (visible_ids_in(current, *former) != visible_ids_in(out.table, current))
        out.steps.push_back(store::ReorderColumns{id});
    if (current.access != former->access)
        out.steps.push_back(store::ChangeAccess{id});
    if (searchable(current) != searchable(out.table))
        out.steps.push_back(store::ChangeSearch{id});
    return out;
}

}
