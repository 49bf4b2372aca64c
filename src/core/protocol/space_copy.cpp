/*
 * Folds "space" news into the device's copy: apply() picks the case by the kind of news, and
 * apply_landed() merges a landed change piece by piece through put_first() and put_app().
 * sources_commit() then answers from the apps so merged.
 */
#include "core/protocol/space_copy.h"

#include "core/overloaded.h"

#include <algorithm>

namespace zorv_core::protocol {

namespace {

// The activity list stays newest first, one entry per commit, at most kept_activity long.
void put_first(std::vector<Activity>& list, Activity entry) {
    // Erasing before inserting keeps a repeated commit from taking two places, and lets the newer
    // entry win.
    std::erase_if(list, [&](Activity const& kept) { return kept.commit == entry.commit; });
    list.insert(list.begin(), std::move(entry));
    if (list.size() > kept_activity)
        list.resize(kept_activity);
}

void put_app(std::vector<AppState>& apps, AppState const& app) {
    auto found = std::find_if(apps.begin(), apps.end(), [&](AppState const& kept) { return kept.id == app.id; });
    if (found == apps.end())
        apps.push_back(app);
    else
        *found = app;
}

void apply_landed(Snapshot& copy, Landed const& landed) {
    copy.commit = landed.commit;
    // An absent field means unchanged, so landed news can set a look but not clear one.
    if (landed.look)
        copy.look = landed.look;
    if (landed.chat_reads_data)
        copy.chat_reads_data = *landed.chat_reads_data;
    if (landed.own_layout)
        copy.own_layout = landed.own_layout;
    if (landed.activity)
        put_first(copy.activity, *landed.activity);
    for (auto const& app : landed.apps)
        put_app(copy.apps, app);
    // Removal runs after the app states are put, so an app named in both lists ends up gone.
    std::erase_if(copy.apps, [&](AppState const& app) {
        return std::find(landed.removed.begin(), landed.removed.end(), app.id) != landed.removed.end();
    });
}

}

void apply(Snapshot& copy, SpaceNews const& news) {
    std::visit(Overloaded{
        [&](Welcome const&) {},
        [&](Snapshot const& snapshot) { copy = snapshot; },
        [&](Landed const& landed) { apply_landed(copy, landed); },
        [&](People const& people) { copy.members = people.members; }}, news);
}

std::optional<std::uint64_t> sources_commit(Snapshot const& copy, std::string const& app) {
    auto found = std::find_if(copy.apps.begin(), copy.apps.end(), [&](AppState const& state) { return state.id == app; });
    if (found == copy.apps.end())
        return std::nullopt;
    // The commit is itself optional, so a known app without one also gives none.
    return found->commit;
}

}
