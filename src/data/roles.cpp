/*
 * Answers questions about one Roles value by looking in its maps, where a missing entry gives a
 * default and not an error. may_use checks its fixed passes first and then hands the app's users,
 * the member's space role and the names held to `lets`.
 */
#include "data/roles.h"

#include "core/app.h"

namespace zorv_data::roles {

SpaceRole Roles::role_of(std::string_view member) const {
    auto found = space_roles.find(std::string(member));
    return found == space_roles.end() ? SpaceRole::Member : found->second;
}

std::optional<std::string> Roles::owner() const {
    for (auto const& [member, role] : space_roles)
        if (role == SpaceRole::Owner)
            return member;
    return std::nullopt;
}

std::vector<std::string> Roles::held_by(std::string_view member) const {
    auto found = app_roles.find(std::string(member));
    return found == app_roles.end() ? std::vector<std::string>{} : found->second;
}

AppChangers Roles::changers_of(std::string_view app) const {
    auto found = changers.find(std::string(app));
    return found == changers.end() ? AppChangers::Members : found->second;
}

AppUsers Roles::users_of(std::string_view app) const {
    auto found = users.find(std::string(app));
    return found == users.end() ? AppUsers{} : found->second;
}

bool Roles::may_use(std::string_view app, std::string_view member) const {
    if (app == "themes" || app == zorv_core::app::layout_app || zorv_core::app::is_own_layout(app))
        return true;
    if (every_app_role.contains(std::string(member)))
        return true;
    // held_by leaves "*" unexpanded, which is enough here: a holder of every app role has already
    // returned above.
    auto const held = held_by(member);
    return zorv_core::roles::lets(users_of(app), member, role_of(member), held);
}

}
