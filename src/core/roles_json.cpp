/*
 * Writes and reads the role values through the same text arrays that roles.cpp uses, so a changed
 * spelling takes effect in both directions.
 */
#include "core/roles_json.h"

namespace zorv_core::roles {

json::Value to_json(SpaceRole role) { return text(role); }
json::Value to_json(AppChangers changers) { return text(changers); }

// Writes the value as given, without settling it: roles still present on an app that is not
// private are written too.
json::Value to_json(AppUsers const& users) {
    json::Object object;
    if (users.is_private)
        object.add("private", true);
    if (!users.members.empty())
        object.add("members", json::strings(users.members));
    if (!users.roles.empty())
        object.add("roles", json::strings(users.roles));
    return object;
}

json::Read<SpaceRole> read_space_role_json(json::Value const& value) {
    return json::read_enum<SpaceRole>(value, space_role_texts);
}

json::Read<AppChangers> read_app_changers_json(json::Value const& value) {
    return json::read_enum<AppChangers>(value, app_changers_texts);
}

// The lists keep the order and repeats they were read with, so pass the result through settled()
// before comparing it. An empty object gives an app open to every member who is not a guest.
json::Read<AppUsers> read_app_users(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct AppUsers"));
    AppUsers users;
    users.is_private = ZORV_TRY(fields.or_default("private", json::read_bool, false));
    users.members = ZORV_TRY(fields.or_default("members", json::read_strings, std::vector<std::string>{}));
    users.roles = ZORV_TRY(fields.or_default("roles", json::read_strings, std::vector<std::string>{}));
    return users;
}

}
