/*
 * Answers questions about a space's roles, apps and look from its link, and falls back when there
 * is none. held_roles is the base of role and my_app_roles, and is the one view that reads the
 * store of a space without a link. The views of a single app share app_of and add their own
 * default. app_roles joins the roles that app manifests declare with those that members hold.
 */
#include "host/cloud/views.h"

#include "data/store/app_roles.h"
#include "data/store/store.h"
#include "host/cloud/link.h"
#include "host/space/person.h"

#include <algorithm>

namespace zorv_host::cloud {

namespace protocol = zorv_core::protocol;

namespace {

// Empty without a link and also when the link has no state for the app, so one default in each
// caller covers both cases.
std::optional<protocol::AppState> app_of(space::Space const& space, std::string const& app) {
    auto const& link = space.link();
    return link ? link->app(app) : std::nullopt;
}

}

// app_roles gives members without app roles no entry, so a missing id means an empty list and not
// an error.
std::vector<std::string> AppRoles::held_by(std::string const& member) const {
    auto const found = holders.find(member);
    return found == holders.end() ? std::vector<std::string>{} : found->second;
}

std::optional<std::string> cloud_id(space::Space const& space) {
    auto const& link = space.link();
    return link ? std::optional(link->cloud_id()) : std::nullopt;
}

std::optional<protocol::SpaceLook> cloud_look(space::Space const& space) {
    auto const& link = space.link();
    return link ? link->look() : std::nullopt;
}

bool knows_my_roles(space::Space const& space) {
    auto const& link = space.link();
    if (!link)
        return true;
    auto const me = space::me(space).id;
    // In a cloud space, false means that the snapshot doesn't list the person yet, which differs
    // from being listed with no app roles.
    auto const members = link->snapshot().members;
    return std::any_of(members.begin(), members.end(), [&](auto const& m) { return m.member.id == me; });
}

zorv_core::host::HeldRoles held_roles(space::Space const& space) {
    if (auto const& link = space.link())
        return link->held_roles();
    auto store = space.store();
    if (!store)
        return {};
    // The space role and the app roles are returned together or not at all: if either read fails,
    // the default is returned, not a half-filled answer.
    auto held = (*store)->roles();
    if (!held)
        return {};
    auto const me = space::me(space).id;
    // A holder of every app role ("*"), as the one person of an unshared space is, holds
    // each role the space's apps name.
    auto app_roles = zorv_data::store::app_roles_of(**store, **store, me);
    if (!app_roles)
        return {};
    return zorv_core::host::HeldRoles{std::move(*app_roles), held->role_of(me)};
}

// Without a link this is Owner without a look at the store, so it holds even when held_roles falls
// back to its default because the store can't be read.
zorv_core::roles::SpaceRole role(space::Space const& space) {
    return space.link() ? held_roles(space).role : zorv_core::roles::SpaceRole::Owner;
}

std::vector<std::string> my_app_roles(space::Space const& space) { return held_roles(space).roles; }

std::vector<zorv_core::app::AppManifest> locked_apps(space::Space const& space) {
    std::vector<zorv_core::app::AppManifest> locked;
    if (auto const& link = space.link())
        for (auto const& app : link->snapshot().apps)
            if (app.locked)
                locked.push_back(app.manifest);
    return locked;
}

zorv_core::roles::AppChangers app_changers(space::Space const& space, std::string const& app) {
    auto const state = app_of(space, app);
    return state ? state->changers : zorv_core::roles::AppChangers::Members;
}

zorv_core::roles::AppUsers app_users(space::Space const& space, std::string const& app) {
    auto const state = app_of(space, app);
    return state ? state->users : zorv_core::roles::AppUsers{};
}

std::optional<std::string> app_maker(space::Space const& space, std::string const& app) {
    auto const state = app_of(space, app);
    return state ? state->made_by : std::nullopt;
}

AppRoles app_roles(space::Space const& space) {
    AppRoles roles;
    auto const& link = space.link();
    if (!link)
        return roles;
    // One snapshot serves both loops, so apps and members are from the same moment.
    auto const snapshot = link->snapshot();
    // Finds the entry for a role name or appends an empty one, which keeps names unique. The
    // push_back may move the entries, so use the returned iterator at once and don't keep it
    // across another call.
    auto const named = [&](std::string const& name) {
        auto found = std::find_if(roles.named.begin(), roles.named.end(), [&](auto const& n) { return n.name == name; });
        if (found == roles.named.end()) {
            roles.named.push_back({name, {}});
            return std::prev(roles.named.end());
        }
        return found;
    };
    // If "Tasks" and "Notes" both declare "editor", there is one entry "editor" whose needed_by
    // holds both names, in the snapshot's order.
    for (auto const& app : snapshot.apps)
        for (auto const& role : app.manifest.roles)
            named(role)->needed_by.push_back(app.manifest.name);
    for (auto const& member : snapshot.members) {
        for (auto const& role : member.roles)
            (void)named(role);  // a role a member holds is listed, even when no app needs it
        if (!member.roles.empty())
            roles.holders[member.member.id] = member.roles;
    }
    // Until here the entries stand in the order they were first met; sorting waits until `named`
    // adds no more.
    std::stable_sort(roles.named.begin(), roles.named.end(), [](auto const& a, auto const& b) { return a.name < b.name; });
    return roles;
}

}
