/*
 * Gathers role names from app manifests or from a member's own records, depending on whether the
 * member holds every app role. A failed store read ends the call with its error, while a manifest
 * that can't be parsed is skipped.
 */
#include "data/store/app_roles.h"

#include "core/app_json.h"
#include "core/json/read.h"
#include "data/store/definitions.h"
#include "data/store/people.h"

#include <algorithm>

namespace zorv_data::store {

Answer<std::vector<std::string>> app_roles_named(Definitions& definitions) {
    std::vector<std::string> names;
    for (auto const& app : ZORV_TRY(definitions.apps())) {
        auto const files = ZORV_TRY(definitions.sources(app)).value;
        auto const found = files.find("app.json");
        if (found == files.end())
            continue;
        if (auto manifest = zorv_core::json::read_text(found->second, zorv_core::app::read_manifest))
            names.insert(names.end(), manifest->roles.begin(), manifest->roles.end());
    }
    // std::unique removes only neighbouring repeats, so sorting must come first: editor, admin,
    // editor ends as admin, editor.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

Answer<std::vector<std::string>> app_roles_of(People& people, Definitions& definitions, std::string_view member) {
    auto const roles = ZORV_TRY(people.roles());
    if (roles.every_app_role.contains(std::string(member)))
        return app_roles_named(definitions);
    return roles.held_by(member);
}

}
