// draft: which folders of a working copy an agent changed, and putting them through the
// checks before they are applied as one turn.
#pragma once

#include "core/result.h"
#include "host/turns/change.h"
#include "host/turns/outcome.h"
#include "host/turns/work_copy.h"

#include <map>
#include <string>
#include <vector>

namespace zorv_host::turns {

struct Draft {
    std::vector<std::string> apps;         // changed folders: app ids and maybe "themes", in byte order
    std::vector<Diagnostic> problems;      // entries of the working copy that can't be an app
    std::map<std::string, Files> made_from;  // for each of `apps`
};

zorv_core::Result<Draft> draft(WorkCopy const& copy, Bases const& bases);

// Normalises the changed apps' manifests, checks the folders and, when nothing is wrong,
// applies them; then regenerates the changed folders' support files.
zorv_core::Result<Finished> finish_draft(WorkCopy const& copy, Draft const& draft, TurnDetails const& details);

// The manifest an agent's app.json is stored as: never official, and the layout app always
// with its own id, origin and role.
zorv_core::app::AppManifest normalised(std::string const& id, zorv_core::app::AppManifest manifest);

}
