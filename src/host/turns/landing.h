// landing: the marks of turns whose app folders are being placed. A turn commits in the
// store first and writes the folders of the apps it changed after; a program killed in
// between would leave folders holding the sources from before the turn. So each turn marks
// the apps it is about to change, <space folder>/.zorv-landings/<turn id>.json, before it
// is asked, and removes the mark once its folders are placed; opening the space writes the
// folders of every mark it finds from the recorded sources, and removes the mark.
#pragma once

#include "core/result.h"
#include "host/space.h"

#include <string>
#include <vector>

namespace zorv_host::turns {

// Marks the apps (ids or "themes") whose folders the turn will place.
zorv_core::Result<void> mark_landing(space::Space const& space, std::string const& turn, std::vector<std::string> const& ids);
// The turn's folders are placed, or it did not land.
void clear_landing(space::Space const& space, std::string const& turn);
// Writes the folders of every marked turn from the recorded sources and removes the marks.
zorv_core::Result<void> finish_interrupted_landings(space::Space const& space);

}
