// app_roles: the app roles a member holds in a space, read through the store's interface,
// as the space host hands them to apps and screens. A holder of every app role ("*") holds
// each role the space's apps name in their manifests; anyone else holds their own rows.
#pragma once

#include "data/store/answer.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::store {

class Definitions;
class People;

// The role names the manifests of the space's apps declare, sorted, without repeats; a
// missing or unreadable manifest adds none.
Answer<std::vector<std::string>> app_roles_named(Definitions& definitions);

// Every named role for a holder of every app role, else the member's own, in name order.
Answer<std::vector<std::string>> app_roles_of(People& people, Definitions& definitions, std::string_view member);

}
