#include "host/space/layout.h"

#include "check/layout.h"
#include "core/app.h"
#include "host/space/place.h"
#include "host/space/sources.h"

namespace zorv_host::space {

zorv_core::Result<Files> official_sources() { return zorv_check::layout::official_layout(); }

void place_seen_layout(Space const& space) {
    auto const id = std::string(zorv_core::app::layout_app);
    auto recorded = sources(space, id);
    Files files;
    if (recorded && !recorded->files.empty()) {
        files = std::move(recorded->files);
    } else if (auto official = official_sources()) {
        files = std::move(*official);
    } else {
        return;
    }
    (void)place_app(space, space.apps_dir(), id, files);  // failures are dropped, as above
}

}
