// folder_hooks: the agent briefs at the top of a working copy, which the type-check side of
// the host writes. Turns reach them through this one call.
#pragma once

#include "core/result.h"
#include "host/space.h"

#include <filesystem>

namespace zorv_host::turns {

// Writes the agent briefs of the space's apps into the working copy folder; a brief that
// already reads the same is not rewritten.
zorv_core::Result<void> write_briefs(space::Space const& space, std::filesystem::path const& folder);

}
