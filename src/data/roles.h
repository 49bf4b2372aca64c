// roles: the roles of one space as its store keeps them, read whole into one record, and
// the questions other parts ask of it. A plain value: callers may keep a copy without
// locks. Reading and writing the rows is members::roles and members::change_roles.
//
// Stored form: a member's space role is a row (member, "owner" | "admin" | "guest"); the
// member role is the default and has no row. An app role held is a row (member, name),
// names unqualified by app; the row (member, "*") holds every app role. Apps whose
// changers or users are the default have no row. Texts compare byte for byte.
#pragma once

#include "core/roles.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_data::roles {

using zorv_core::roles::AppChangers;
using zorv_core::roles::AppUsers;
using zorv_core::roles::SpaceRole;

// The role row that holds every app role.
inline constexpr std::string_view every_app_role = "*";

struct Roles {
    std::map<std::string, SpaceRole> space_roles;                  // every space-role row
    std::map<std::string, std::vector<std::string>> app_roles;     // names held, in name order
    std::set<std::string> every_app_role;                          // members with a "*" row
    std::map<std::string, AppChangers> changers;
    std::map<std::string, AppUsers> users;

    // Member when no row is kept.
    SpaceRole role_of(std::string_view member) const;
    // The first owner in member-id order.
    std::optional<std::string> owner() const;
    // The member's own rows; "*" is not expanded.
    std::vector<std::string> held_by(std::string_view member) const;
    AppChangers changers_of(std::string_view app) const;
    AppUsers users_of(std::string_view app) const;
    // The themes and layout apps, a member's own layout and a holder of every app role
    // pass; otherwise the app's users decide.
    bool may_use(std::string_view app, std::string_view member) const;

    bool operator==(Roles const&) const = default;
};

// One change of roles, as Store::change_roles takes it.
namespace change {
struct SpaceRole {
    std::string member;
    roles::SpaceRole role = roles::SpaceRole::Member;
    bool operator==(SpaceRole const&) const = default;
};
struct AppRole {
    std::string member;
    std::string role;
    bool held = true;
    bool operator==(AppRole const&) const = default;
};
struct EveryAppRole {
    std::string member;
    bool held = true;
    bool operator==(EveryAppRole const&) const = default;
};
struct Changers {
    std::string app;
    AppChangers changers = AppChangers::Members;
    bool operator==(Changers const&) const = default;
};
struct Users {
    std::string app;
    AppUsers users;
    bool operator==(Users const&) const = default;
};
}
using RoleChange = std::variant<change::SpaceRole, change::AppRole, change::EveryAppRole, change::Changers, change::Users>;

}
