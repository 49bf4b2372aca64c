#include "host/space/place.h"

#include "core/app.h"
#include "core/quoted.h"
#include "host/disk.h"
#include "host/files.h"
#include "host/space/generated.h"
#include "host/space/inner.h"
#include "host/space/sources.h"

#include <mutex>

namespace zorv_host::space {

using zorv_core::Error;

zorv_core::Result<void> place_app(Space const& space, std::filesystem::path const& parent, std::string const& id,
                                  Files const& files) {
    if (!zorv_core::app::is_app_id(id) && id != themes_app)
        return tl::make_unexpected(Error::failed(zorv_core::quoted(id) + " is not an app id"));
    // A working copy <folder>/work/<name> holds app folders as the space folder does.
    bool const work_copy = parent.parent_path() == space.folder() / "work" && disk::is_plain_name(parent.filename().string());
    if (parent != space.apps_dir() && parent != space.folder() && !work_copy)
        return tl::make_unexpected(Error::failed(parent.string() + " is not a folder of the space " + space.id()));
    auto const target = parent / id;
    std::scoped_lock lock(space.inner().placing);
    if (files.empty())
        return disk::remove_all(space.folder(), target);
    ZORV_TRY(disk::make_folders(space.folder(), target));
    ZORV_TRY(files::write_sources(target, files));
    if (id == themes_app)
        return {};
    // In the space's own folder before its first turn, the turn writes them with the rest.
    if (parent == space.apps_dir() && !space.inner().support_written)
        return {};
    return write_support_files(space, target);
}

}
