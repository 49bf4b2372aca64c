// work_copy: a coding agent's working copy of a space's apps, <space folder>/work/<name>.
// It holds one folder per app (named by its id), the space's themes folder "themes", the
// agent briefs and hidden entries, among them ".zorv-versions.json": the base version of
// each folder, the version of the space's sources it was made from. With the base the host
// tells an app the agent changed from one that changed in the space meanwhile.
//
// The base file marks a working copy as made. A copy without one, or whose base file is
// damaged, is emptied and filled again from the space: a damaged base can't tell the
// agent's edits from the space's, so keeping the folders would risk landing stale sources.
//
// Everything here blocks and runs on a worker thread; one working copy serves one
// conversation at a time, so only the writing of app folders takes the space's lock.
#pragma once

#include "core/result.h"
#include "host/space.h"
#include "host/turns/bases.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zorv_host::turns {

inline constexpr char const* bases_file = ".zorv-versions.json";

struct WorkCopy {
    std::filesystem::path dir;
    space::Space space;
};

// Whether `name` can name a working copy: ASCII letters, digits and "-", at least one.
bool is_work_copy_name(std::string_view name);

// The working copy of that name, made (or remade) when its base file is missing or damaged.
// "<quoted name> can't name a working copy" for a name that can't.
zorv_core::Result<WorkCopy> work_copy(space::Space const& space, std::string_view name);
// Removes the working copy's folder; nothing there is no failure.
zorv_core::Result<void> remove_work_copy(space::Space const& space, std::string_view name);

// The base map. A damaged base file empties and refills the working copy first.
zorv_core::Result<Bases> bases(WorkCopy const& copy);
zorv_core::Result<void> save_bases(WorkCopy const& copy, Bases const& bases);

// The sources in the folder of the id (or "themes"); empty when there is no folder.
zorv_core::Result<space::Files> current(WorkCopy const& copy, std::string const& id);
// The sources the folder was made from: empty without a base; its current sources when
// the space no longer knows the base version, so that it counts as untouched.
zorv_core::Result<space::Files> made_from(WorkCopy const& copy, Bases const& bases, std::string const& id);

// Empties the working copy (keeping hidden entries and the briefs) and fills it again.
zorv_core::Result<void> reset(WorkCopy const& copy);
// Brings every folder the agent has not touched up to the space's newest sources.
zorv_core::Result<void> catch_up(WorkCopy const& copy);

// Whether `id` may name a folder of a working copy: an app id or "themes".
bool is_folder_id(std::string_view id);

}
