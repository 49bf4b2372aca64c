#include "host/turns/folder_hooks.h"

namespace zorv_host::turns {

// The briefs are made by the type-check side of the host; until it is part of the build a
// working copy holds the apps alone.
zorv_core::Result<void> write_briefs(space::Space const&, std::filesystem::path const&) { return {}; }

}
