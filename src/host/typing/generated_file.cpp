/*
 * Resolves a relative path under a base folder, then creates folders and writes, stopping at the
 * first step that fails.
 */
#include "host/typing/generated_file.h"

#include "host/disk.h"
#include "host/files.h"

namespace zorv_host::typing {

using zorv_core::Error;

zorv_core::Result<void> write_below(std::filesystem::path const& base, std::string_view relative, std::string_view bytes) {
    auto target = disk::inside(base, relative);
    if (!target)
        return tl::make_unexpected(Error::failed("not a plain path").context("write " + std::string(relative)));
    // The parent folders must exist before the file can be written into them.
    ZORV_TRY(disk::make_folders(base, target->parent_path()));
    return files::write_if_changed(*target, bytes);
}

}
