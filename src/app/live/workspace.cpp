/*
 * Answers small questions about a workspace snapshot by linear search, and compares two snapshots
 * to tell a person about changed roles. A look pairs a theme choice with a spec, and a choice
 * whose theme is not found still gets a spec to draw with. The pointers handed out by the lookups
 * point into the snapshot's own vectors, so they last only until those vectors change or go away.
 */
#include "app/live/workspace.h"

#include "core/theme/presets.h"

#include <algorithm>

namespace zorv_mac::live::workspace {

// The choice is returned as it was made even when no offered theme has its id; only the spec falls
// back.
Look AllSpacesTheme::look() const {
    for (auto const& theme : offered)
        if (theme.spec.id == choice.id)
            return {choice, theme.spec};
    return {choice, ThemeSpec::zorv()};
}

// A space without a theme of its own follows the look for all spaces. One with its own is resolved
// against the space's `themes`, not against the list offered for all spaces.
Look Workspace::look_of(Space const& space) const {
    if (!space.theme)
        return all_spaces.look();
    auto found = ThemeSpec::find(space.themes, space.theme->id);
    return {*space.theme, found ? *found : ThemeSpec::zorv()};
}

Space const* Workspace::find(std::string_view id) const {
    for (auto const& space : spaces)
        if (space.id == id)
            return &space;
    return nullptr;
}

AppEntry const* Space::app(std::string_view id) const {
    for (auto const& entry : apps)
        if (entry.manifest.id == id)
            return &entry;
    return nullptr;
}

// An id with no entry in `apps` has no changers to ask, so only guests are refused. Otherwise the
// role decides: with changers set to Owner an admin is refused, and a member passes only when it
// is Members.
bool Space::may_change(std::string_view app_id) const {
    auto const* entry = app(app_id);
    if (!entry)
        return role != SpaceRole::Guest;
    switch (role) {
    case SpaceRole::Owner:
        return true;
    case SpaceRole::Guest:
        return false;
    case SpaceRole::Admin:
        return entry->changers != AppChangers::Owner;
    case SpaceRole::Member:
        return entry->changers == AppChangers::Members;
    }
    // Reached only by a role value outside the four enumerators, which may change nothing.
    return false;
}

// A lost reach wins over `in_cloud`: the last line is used only while the space is still there.
std::string Space::reach_words() const {
    switch (reach) {
    case SpaceReach::Gone:
        return "Gone from tallowin cloud";
    case SpaceReach::NotAMember:
        return "Not a member any more";
    case SpaceReach::There:
        break;
    }
    return in_cloud ? "Shared, in tallowin cloud" : "Private, on this computer";
}

std::vector<std::string> Space::names_of_apps_using(std::string_view app_id) const {
    std::vector<std::string> names;
    for (auto const& entry : apps)
        if (zorv_core::app::uses(entry.manifest, app_id))
            names.push_back(entry.manifest.name);
    return names;
}

std::vector<std::string> Space::roles_held_by(std::string_view member) const {
    std::vector<std::string> held;
    for (auto const& role : app_roles)
        if (std::find(role.holders.begin(), role.holders.end(), member) != role.holders.end())
            held.push_back(role.name);
    return held;
}

std::string_view role_words(SpaceRole role) {
    switch (role) {
    case SpaceRole::Owner:
        return "the owner";
    case SpaceRole::Admin:
        return "an admin";
    case SpaceRole::Member:
        return "a member";
    case SpaceRole::Guest:
        return "a guest";
    }
    return "a member";
}

// At most one piece of news comes back, from the first space in the order of `after` that has any.
// Within a space its role goes before app roles, and a gained app role before a lost one: from {A,
// B} to {B, C} only C is told.
std::optional<RoleNews> role_news(std::vector<Space> const& before, std::vector<Space> const& after) {
    auto contains = [](std::vector<std::string> const& list, std::string const& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    for (auto const& now : after) {
        // Spaces are matched by id, so a renamed space is still compared, and its news uses the
        // new name.
        auto was = std::find_if(before.begin(), before.end(), [&](Space const& s) { return s.id == now.id; });
        // A space the person is no longer a member of has no roles of theirs to tell.
        if (was == before.end() || !was->knows_my_roles || !now.knows_my_roles || !was->in_cloud || !now.in_cloud ||
            now.reach == SpaceReach::NotAMember)
            continue;
        if (was->role != now.role)
            return RoleNews{now.id, "You're now " + std::string(role_words(now.role)) + " of " + now.name + "."};
        for (auto const& role : now.my_app_roles)
            if (!contains(was->my_app_roles, role))
                return RoleNews{now.id, "You now hold the " + role + " role in " + now.name + "."};
        for (auto const& role : was->my_app_roles)
            if (!contains(now.my_app_roles, role))
                return RoleNews{now.id, "You no longer hold the " + role + " role in " + now.name + "."};
    }
    return std::nullopt;
}

}
