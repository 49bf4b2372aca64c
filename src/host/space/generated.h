// generated: the files a space writes for coding agents beside the sources: each app's
// .zorv/ support files and the space's briefs at the top of its folder. Opening a space
// writes both after its apps are placed.
#pragma once

#include "core/result.h"
#include "host/space.h"

#include <filesystem>

namespace zorv_host::space {

zorv_core::Result<void> write_support_files(Space const& space, std::filesystem::path const& app_folder);
zorv_core::Result<void> write_space_brief(Space const& space);
// The same brief into another folder of apps: a working copy <folder>/work/<name>.
zorv_core::Result<void> write_space_brief_in(Space const& space, std::filesystem::path const& folder);

}
