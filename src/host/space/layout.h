// layout: the layout app that draws a space's window ("default-layout", role layout), which
// layout the person sees, and the layout choices of the window.
#pragma once

#include "core/protocol/state.h"
#include "core/result.h"
#include "host/space.h"
#include "host/space/turning.h"

#include <string>
#include <vector>

namespace zorv_host::space {

// Which layout the person sees, as the window's layout choices need it.
struct SeenLayout {
    bool shared = false;      // a cloud space, where members may keep layouts of their own
    bool own = false;         // the person keeps a layout of their own with files
    bool forked = false;      // the space's layout app names the app it was made from
    bool own_behind = false;  // the own layout was made from another version of the space's
    bool may_change = false;  // the person may change the space's layout for everyone
    bool operator==(SeenLayout const&) const = default;
};

SeenLayout layout_seen(Space const& space);
// The turn app of the person's own layout (`own`, in a cloud space) or of the space's
// layout, made from the newest version; empty sources remove the app.
zorv_core::Result<zorv_core::protocol::TurnApp> layout_turn_app(Space const& space, bool own, Files sources);
// Lands the layout apps as one turn of the person.
zorv_core::Result<void> land_layout(Space const& space, std::string intent, std::vector<zorv_core::protocol::TurnApp> apps,
                                    TurnAnswering const& answering);
zorv_core::Result<void> change_layout(Space const& space, bool own, std::string intent, Files sources,
                                      TurnAnswering const& answering);

// The three choices of the window.
zorv_core::Result<void> use_space_layout(Space const& space, TurnAnswering const& answering);
zorv_core::Result<void> use_official_layout(Space const& space, TurnAnswering const& answering);
zorv_core::Result<void> use_own_layout_for_everyone(Space const& space, TurnAnswering const& answering);

// The files of the official Default Layout: its app.json and app.tsx.
zorv_core::Result<Files> official_sources();

// Writes the layout the person sees into apps/default-layout: the recorded one, else the
// official one. A space without a drawable layout still opens, so failures are dropped.
void place_seen_layout(Space const& space);

}
