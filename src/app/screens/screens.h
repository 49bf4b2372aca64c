// screens: the screens as the Shell's view draws them: each takes what it shows from the
// Shell's state and view models for one frame.
#pragma once

#include "gui/element.h"

#include <optional>

namespace zorv_mac::shell {
class Shell;
}

namespace zorv_mac::screens {

struct Reach;
Reach reach_of(shell::Shell& shell);

gui::Div sign_in_screen(shell::Shell& shell, gui::Window& window, gui::App& app);
gui::Div welcome_screen(shell::Shell& shell, gui::Window& window, gui::App& app);
// The open space's home or chat screen; none for a page no screen here draws.
std::optional<gui::Div> main_panel(shell::Shell& shell, gui::Window& window, gui::App& app);

}
