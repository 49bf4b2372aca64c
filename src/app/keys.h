// keys: the application's key bindings, added to the keymap once at launch: keystrokes
// that work wherever the focus is in the main window (unless a nearer key context takes
// the same keystroke first), and Escape, which works only in the shell's own context.
//
// "cmd" is Ctrl on Linux. The sidebar toggle, bound to both ctrl and cmd on other
// systems, is on F9 beside Ctrl+\; Quit and the ask bar are reserved, so no app area can
// trap them.
#pragma once

#include "gui/keymap.h"

#include <vector>

namespace zorv_mac::keys {

// 24 fixed bindings, then Ctrl+1 … Ctrl+9 opening the spaces at indexes 0 … 8.
std::vector<gui::KeyBinding> key_bindings();

}
