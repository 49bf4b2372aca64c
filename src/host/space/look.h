// look: what a space is called and how it looks, renaming it, and how well a cloud space
// reaches the cloud. A space on this computer keeps its look in its store's definition; a
// cloud space in the link's copy, changed by a request the cloud confirms.
#pragma once

#include "core/protocol/state.h"
#include "core/result.h"
#include "host/home.h"
#include "host/space.h"

#include <optional>
#include <string>

namespace zorv_host::space {

// The cloud look's name; else the "name" of space.json when it has more than white space
// (as written); else "Personal" for the space "home" and the id for any other. Never fails.
std::string name(Space const& space);
std::optional<zorv_core::protocol::SpaceLook> kept_look(Space const& space);
// Writes nothing when the look is kept already; a new name is also written to the
// activity log, unless it is the space's first look.
zorv_core::Result<void> set_look(Space const& space, zorv_core::protocol::SpaceLook const& look);
// The activity-log entry that a space on this computer now has this name.
zorv_core::Result<void> record_rename(Space const& space, std::string const& name);
home::HomeReach home_reach(Space const& space);

}
