/*
 * Decides whether a commit goes back to a write by the given app, following the undo links from
 * the commit down to the one that undoes nothing. Each commit on the way may touch only the app's
 * tables, while author and kind are tested just at the end of the chain.
 */
#include "host/data_host/own_change.h"

#include "core/author.h"
#include "data/history/undo_history.h"

#include <algorithm>
#include <set>
#include <variant>

namespace zorv_host::data_host {

namespace store = zorv_data::store;

namespace {

bool touches_only(store::Change const& change, std::set<zorv_data::catalog::TableId> const& tables) {
    if (!change.apps.empty() || change.catalog_changed || change.space_changed)
        return false;
    return std::all_of(change.tables.begin(), change.tables.end(), [&](auto const& id) { return tables.count(id) > 0; });
}

bool written_by(store::Change const& change, std::string const& app) {
    auto author = zorv_core::author::read(change.author);
    auto const* by_app = author ? std::get_if<zorv_core::author::App>(&*author) : nullptr;
    return by_app && by_app->app == app && change.kind == store::CommitKind::Write;
}

}

store::Answer<bool> is_own_change(store::Store& s, std::string const& app, store::ChangeId commit) {
    std::set<zorv_data::catalog::TableId> tables;
    for (auto const& table : s.catalog().value.tables)
        if (table.app == app)
            tables.insert(table.id);
    store::Lister lister = [&s](store::ChangeQuery const& query) { return s.changes(query); };
    auto change = ZORV_TRY(zorv_data::history::change_of(lister, commit));
    // Undo chains are short; the bound only keeps a damaged history from looping.
    for (int step = 0; change && step < 1000; ++step) {
        if (!touches_only(*change, tables))
            return false;
        // If 9 undoes 7 and 7 undoes 4, all three are held to the app's tables, but only 4 must be
        // the app's Write.
        if (!change->undoes)
            return written_by(*change, app);
        change = ZORV_TRY(zorv_data::history::change_of(lister, *change->undoes));
    }
    // Reached when a commit isn't found or the bound runs out: what can't be traced isn't the
    // app's own.
    return false;
}

}
