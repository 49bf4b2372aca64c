// screen_panels: the screens as the Shell's view draws them: each takes what it shows from
// the Shell's state and view models for one frame, and reaches back through the Shell's
// handle, its own operations and the window's hands.
#pragma once

#include "app/screens/hands.h"

#include "gui/element.h"

#include <optional>

namespace zorv_mac::shell {

class Shell;

screens::Reach reach_of(Shell& shell);

gui::Div sign_in_screen(Shell& shell, gui::Window& window, gui::App& app);
gui::Div welcome_screen(Shell& shell, gui::Window& window, gui::App& app);
// The open space's chat screen on the Chat page, its home on every other page (an app that
// can't be drawn among them).
gui::Div home_or_chat(Shell& shell, live::workspace::Space const& space, gui::Window& window, gui::App& app);

}
