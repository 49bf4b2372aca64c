#include "host/space/generated.h"

#include "data/store/store.h"
#include "host/cloud/link.h"
#include "host/space/app_folders.h"
#include "host/space/inner.h"
#include "host/space/sources.h"
#include "host/typing/brief.h"
#include "host/typing/support.h"

#include <mutex>

namespace zorv_host::space {

namespace {

// Whether the chat agent may read the space's rows; a space whose setting can't be read
// keeps the default, which is yes.
bool chat_reads_data(Space const& space) {
    if (space.in_cloud())
        return space.link()->snapshot().chat_reads_data;
    auto store = space.store();
    if (!store)
        return true;
    auto definition = (*store)->space();
    if (!definition || !definition->value)
        return true;
    return definition->value->chat_reads_data;
}

// The support files of every app folder of the space, under `placing`.
zorv_core::Result<void> write_every_app(Space const& space) {
    for (auto const& id : ZORV_TRY(app_ids(space.folder())))
        ZORV_TRY(write_support_files(space, space.apps_dir() / id));
    return {};
}

}

zorv_core::Result<void> write_support_files(Space const& space, std::filesystem::path const& app_folder) {
    auto tables = catalog(space);
    return typing::write_support_files(*space.services().frontend, app_folder,
                                       tables ? *tables : std::vector<zorv_data::catalog::CatalogTable>{});
}

zorv_core::Result<void> write_generated(Space const& space) {
    std::scoped_lock placing(space.inner().placing);
    if (space.inner().support_written)
        return {};
    ZORV_TRY(write_every_app(space));
    space.inner().support_written = true;
    return {};
}

zorv_core::Result<void> write_generated_ahead(Space const& space) {
    // One app at a time, so that closing the space (which waits for the folder's writer in
    // progress) waits for one app's files at most, and nothing is written after it.
    for (auto const& id : ZORV_TRY(app_ids(space.folder()))) {
        std::scoped_lock placing(space.inner().placing);
        if (space.inner().support_written || space.is_closed())
            return {};
        ZORV_TRY(write_support_files(space, space.apps_dir() / id));
    }
    return {};
}

zorv_core::Result<void> write_space_brief(Space const& space) { return write_space_brief_in(space, space.apps_dir()); }

zorv_core::Result<void> write_space_brief_in(Space const& space, std::filesystem::path const& folder) {
    auto manifests = ZORV_TRY(apps(space));
    typing::brief::SpaceFacts facts{space.id(), space.in_cloud(), chat_reads_data(space)};
    std::scoped_lock placing(space.inner().placing);
    return typing::brief::write_space_brief(folder, manifests, facts);
}

}
