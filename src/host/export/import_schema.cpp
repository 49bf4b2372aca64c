#include "host/export/import_schema.h"

#include "data/store/store.h"
#include "host/space/app_folders.h"
#include "host/space/person.h"

#include "core/ascii.h"

namespace zorv_host::exports {

using zorv_core::Error;

bool preserves_row_id(IntegerRange range, std::int64_t id) {
    if (id <= 0)
        return false;
    return range == IntegerRange::Bits64 || id < (std::int64_t(1) << 53);
}

zorv_core::Result<ImportSchema> import_schema(space::Space const& space) {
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
    std::set<std::pair<std::string, std::string>> colliding;
    std::shared_ptr<zorv_data::store::Store> store;
    for (auto const& candidate : candidates) {
        std::vector<std::int64_t> kept;
        for (auto id : candidate.ids)
            if (preserves_row_id(IntegerRange::Bits64, id))
                kept.push_back(id);
        if (kept.empty())
            continue;
        if (!store)
            store = ZORV_TRY(space.store());
        auto exists = store->any_id_exists(candidate.app, candidate.table, kept);
        if (!exists)
            return tl::make_unexpected(Error::failed(exists.error().to_string()));
        if (!*exists)
            continue;
        colliding.emplace(candidate.app, zorv_core::ascii::lowered(candidate.table));
    }
    return colliding;
}

}
