/*
 * Collects what an import needs to know about its target space, and finds which tables already
 * hold some of the ids a set of rows would bring. A cloud space answers from its link's snapshot
 * and the service, any other space from its store. Both import_schema and colliding_tables use
 * 64-bit ids for a local space and the 53-bit range for a cloud one, so the two agree on which ids
 * can be kept.
 */
#include "host/export/import_schema.h"

#include "data/store/store.h"
#include "host/cloud/data_calls.h"
#include "host/cloud/link.h"
#include "host/space/app_folders.h"
#include "host/space/person.h"
#include "host/space/sources.h"

#include "core/ascii.h"

#include <algorithm>

namespace zorv_host::exports {

using zorv_core::Error;

// Under Bits53, 9007199254740991 (2^53 - 1) is kept and 9007199254740992 is not; Bits64 takes
// every positive id. Zero and negative ids are refused in both.
bool preserves_row_id(IntegerRange range, std::int64_t id) {
    if (id <= 0)
        return false;
    return range == IntegerRange::Bits64 || id < (std::int64_t(1) << 53);
}

namespace {

// A cloud space's store is the service's: its tables, roles and apps come from the copy of
// the space's state its link keeps, taken once.
ImportSchema cloud_schema(space::Space const& space) {
    ImportSchema schema;
    schema.member = space::me(space).id;
    schema.tables.tables = space::cloud_tables(space);
    auto const kept = space.link()->snapshot();
    for (auto const& member : kept.members) {
        schema.roles.space_roles[member.member.id] = member.role;
        // A member without app roles gets no entry, so a lookup in app_roles has to allow for a
        // missing id.
        if (!member.roles.empty()) {
            // Sorted as a copy, which leaves the snapshot as it is and makes the order independent
            // of the one it arrived in.
            auto held = member.roles;
            std::sort(held.begin(), held.end());
            schema.roles.app_roles[member.member.id] = std::move(held);
        }
    }
    for (auto const& app : kept.apps) {
        // Changers and users are recorded for every app, even the official and locked ones that
        // the apps list below leaves out.
        schema.roles.changers[app.id] = app.changers;
        schema.roles.users[app.id] = app.users;
        if (!app.manifest.official && !app.locked)
            schema.apps.emplace(app.id, app.manifest.name);
    }
    // Its whole numbers travel as JSON numbers: exact only below 2^53.
    schema.integer_range = IntegerRange::Bits53;
    return schema;
}

}

zorv_core::Result<ImportSchema> import_schema(space::Space const& space) {
    if (space.in_cloud())
        return cloud_schema(space);
    auto store = ZORV_TRY(space.store());
    ImportSchema schema;
    schema.member = space::me(space).id;
    schema.tables = store->catalog().value;
    auto roles = store->roles();
    if (!roles)
        return tl::make_unexpected(Error::failed(roles.error().to_string()));
    schema.roles = std::move(*roles);
    for (auto const& manifest : ZORV_TRY(space::apps(space)))
        if (!manifest.official)
            schema.apps.emplace(manifest.id, manifest.name);
    schema.integer_range = IntegerRange::Bits64;
    return schema;
}

zorv_core::Result<std::set<std::pair<std::string, std::string>>> colliding_tables(space::Space const& space,
                                                                                  std::vector<IdCandidate> const& candidates) {
    auto const range = space.in_cloud() ? IntegerRange::Bits53 : IntegerRange::Bits64;
    std::vector<cloud::IdsToCheck> asked;
    for (auto const& candidate : candidates) {
        cloud::IdsToCheck table{candidate.app, candidate.table, {}};
        // Ids outside the range are dropped before asking: of 0, -3 and 12 only 12 is looked up. A
        // table left with no ids is not asked about and so is never reported as colliding.
        for (auto id : candidate.ids)
            if (preserves_row_id(range, id))
                table.ids.push_back(id);
        if (!table.ids.empty())
            asked.push_back(std::move(table));
    }
    std::set<std::pair<std::string, std::string>> colliding;
    // Returns before the service is called or the store is opened.
    if (asked.empty())
        return colliding;
    // A cloud space answers for every table in one request.
    if (space.in_cloud()) {
        auto answer = cloud::colliding_ids(space, asked);
        if (!answer)
            return tl::make_unexpected(cloud::to_error(answer.error()));
        return std::move(*answer);
    }
    auto store = ZORV_TRY(space.store());
    // One existing id marks the whole table, and a failed lookup discards the answers gathered so
    // far.
    for (auto const& table : asked) {
        auto exists = store->any_id_exists(table.app, table.table, table.ids);
        if (!exists)
            return tl::make_unexpected(Error::failed(exists.error().to_string()));
        // The table name is stored in lowercase and the app id unchanged, so a lookup in this set
        // must lower the table name first.
        if (*exists)
            colliding.emplace(table.app, zorv_core::ascii::lowered(table.table));
    }
    return colliding;
}

}
