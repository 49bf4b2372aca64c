// news: what the cloud's news of a space means for the space on this computer, on the link
// thread after the link kept it: the apps' folders follow the snapshots and landings, the
// space brief is written again, the live queries are asked again, the members are read
// again, and kept values are read again by the apps.
#pragma once

#include "core/protocol/from_space.h"
#include "core/protocol/state.h"
#include "host/space.h"

#include <string>
#include <vector>

namespace zorv_host::cloud {

// Writes the apps' sources into the space folder ("themes" into the folder itself, the
// layout left to place_seen_layout) and takes the removed ones away; failures are dropped.
void place(space::Space const& space, std::vector<zorv_core::protocol::AppState> const& apps,
           std::vector<std::string> const& removed);

// A landing touches the layout when it carries an own layout, or changes or removes the
// layout app.
bool touches_layout(zorv_core::protocol::Landed const& landed);

// What a body heard (and every change of reach, a refused query of id 0) does to the space.
void apply_news(space::Space const& space, zorv_core::protocol::FromSpace const& body);

}
