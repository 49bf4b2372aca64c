// layout: the layout app that draws a space's window ("default-layout", role layout), which
// layout the person sees, and the layout choices of the window.
#pragma once

#include "core/result.h"
#include "host/space.h"

namespace zorv_host::space {

// The files of the official Default Layout: its app.json and app.tsx.
zorv_core::Result<Files> official_sources();

// Writes the layout the person sees into apps/default-layout: the recorded one, else the
// official one. A space without a drawable layout still opens, so failures are dropped.
void place_seen_layout(Space const& space);

}
