// generated: the files a space writes for coding agents beside the sources: each app's
// .zorv/ support files and the space's briefs at the top of its folder. Opening a space
// writes the briefs after its apps are placed; the support files, which need the apps'
// sources parsed, are written for every app at the space's first turn (write_generated)
// and from then on for each app as it is placed. The window writes them once ahead of the
// first turn, after its first frame (write_generated_ahead), so that the turn finds the
// sources' syntax trees made.
#pragma once

#include "core/result.h"
#include "host/space.h"

#include <filesystem>

namespace zorv_host::space {

zorv_core::Result<void> write_support_files(Space const& space, std::filesystem::path const& app_folder);
// The support files of every app folder of the space, once per opening of the space
// (again only after a failure); a turn's working copy asks for them first.
zorv_core::Result<void> write_generated(Space const& space);
// The same files, written ahead of the first turn on the worker pool. The first turn still
// writes them all as above, from the sources and tables it finds then: the trees come from
// the checker's cache and a file that already holds its bytes is not touched, so the turn
// pays little, and an app changed in between gets what the turn alone would have written.
// Nothing once the first turn wrote them, or once the space closed.
zorv_core::Result<void> write_generated_ahead(Space const& space);
zorv_core::Result<void> write_space_brief(Space const& space);
// The same brief into another folder of apps: a working copy <folder>/work/<name>.
zorv_core::Result<void> write_space_brief_in(Space const& space, std::filesystem::path const& folder);

}
