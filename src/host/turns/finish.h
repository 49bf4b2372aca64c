// finish: ending a coding agent's turn. The agent's edits in its working copy become one
// turn, or go back to the agent: the space's newer themes are merged into the agent's, the
// apps someone else changed meanwhile are rewritten and sent back, the person is asked who
// is to see a changed layout of a shared space, and the rest is checked and applied.
#pragma once

#include "core/result.h"
#include "host/turns/outcome.h"
#include "host/turns/work_copy.h"

#include <string>
#include <vector>

namespace zorv_host::turns {

zorv_core::Result<TurnOutcome> finish_turn_choosing(WorkCopy const& copy, std::string const& author,
                                                    std::string const& description, WhoSeesLayout who_sees);

// Rewrites the folders of apps that changed while the agent worked with the space's newest
// sources (moving a new app of the agent's aside when its id was taken meanwhile), moves
// their bases forward and tells the agent why.
zorv_core::Result<turn_outcome::Problems> sent_back(WorkCopy const& copy, Bases bases,
                                                    std::vector<std::string> const& ids);

}
