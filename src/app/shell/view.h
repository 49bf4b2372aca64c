// view: the main window's element tree for one frame, built from the Shell. The root holds
// the key context "Shell", the window actions' handlers and the page in its layout; the
// overlay is its last child, so that it is drawn above everything else. The screens,
// bars and sheets that other parts of the program draw are plain boxes here, each with
// its element id, until they land.
#pragma once

#include "app/shell/shell.h"

#include "gui/element.h"
#include "gui/window.h"

namespace zorv_mac::shell {

// The dock's bar at the top, the panel's margins and the room kept at the foot of a dock page.
inline constexpr float dock_bar_height = 46;
inline constexpr float panel_margin = 8;
inline constexpr float dock_room = 62;
// The panel's top margin beside the built-in sidebar at a fold's progress (0 shown, 1 folded).
inline constexpr float panel_top(float fold) { return panel_margin + 38 * fold; }
// The notices float over the panel this far from its sides and foot, this far apart.
inline constexpr float notice_inset = 16;
inline constexpr float notice_gap = 8;

gui::Element render(Shell& shell, gui::Window& window, gui::App& app);

// Shows the window in the appearance from now on: light and dark are forced, system follows
// this computer's setting again. Keeping the choice is the caller's.
void set_appearance(Shell& shell, preferences::Appearance appearance, gui::Window& window, gui::App& app);

}
