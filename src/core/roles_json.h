// roles_json: JSON forms of the role records.
//
// SpaceRole and AppChangers are strings holding their text; other strings are refused
// with the unknown-variant message listing the accepted texts. AppUsers is an object
// with "private", "members" and "roles" in that order, each left out when false or
// empty (the default is {}); on reading every key is optional.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "core/roles.h"

namespace zorv_core::roles {

json::Value to_json(SpaceRole role);
json::Value to_json(AppChangers changers);
json::Value to_json(AppUsers const& users);

json::Read<SpaceRole> read_space_role_json(json::Value const& value);
json::Read<AppChangers> read_app_changers_json(json::Value const& value);
json::Read<AppUsers> read_app_users(json::Value const& value);
// The readers that records holding roles use (core/json/record.h).
inline json::Read<SpaceRole> read_json(json::Value const& value, std::type_identity<SpaceRole>) { return read_space_role_json(value); }
inline json::Read<AppChangers> read_json(json::Value const& value, std::type_identity<AppChangers>) { return read_app_changers_json(value); }
inline json::Read<AppUsers> read_json(json::Value const& value, std::type_identity<AppUsers>) { return read_app_users(value); }

}
