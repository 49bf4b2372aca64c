#include "host/space/generated.h"

namespace zorv_host::space {

// The typings and briefs are written by the space's typing module; until it is joined in,
// opening a space writes none.
zorv_core::Result<void> write_support_files(Space const&, std::filesystem::path const&) { return {}; }
zorv_core::Result<void> write_space_brief(Space const&) { return {}; }

}
