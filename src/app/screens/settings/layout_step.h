// layout_step: how the Appearance page's last layout change stands. A choice that finishes
// leaves the step done or failed; Undo may be asked in any state of a step (the page
// decides when it offers it) and shows it undoing until the host answers; Redo only of a
// step that stands undone. A finished undo or redo is written whatever the step holds by
// then, so when two overlap the last to finish is shown.
#pragma once

#include "app/screens/settings/keeping.h"
#include "app/screens/settings/settings.h"

#include "core/error.h"

#include <optional>
#include <string>

namespace zorv_mac::settings::layout_step {

// The step shown while an undo runs; none without a step to undo.
std::optional<LayoutStep> undoing(std::optional<LayoutStep> const& step);
// The step shown while a redo runs, keeping the undone text; none unless it stands undone.
std::optional<LayoutStep> redoing(std::optional<LayoutStep> const& step);

// What the host's answer leaves of a choice, an undo or a redo made in `space`.
LayoutStep chosen(std::string space, bool own, LayoutAnswer const& answer);
LayoutStep undone(std::string space, bool own, LayoutAnswer const& answer);
LayoutStep redone(std::string space, bool own, LayoutAnswer const& answer);

// A failed step as the page and the chat cards show it: the message and its causes, and
// a full stop; the first letter stays as the host wrote it.
std::string failure_note(zorv_core::Error const& error);

}
