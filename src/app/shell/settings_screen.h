// settings_screen: the Settings screen as the window's main panel draws it from the Shell. It
// builds the view from the shell's data each frame, keeps the page's text fields (their
// events go to `Shell::on_field`) and the Appearance page's editing state for as long as
// the screen is drawn, and answers the pages' operations: navigation and the editing
// state here; the operations whose flows are not in the window yet are written to the
// log as not done, so that nothing seems to happen that did not.
#pragma once

#include "gui/element.h"

namespace zorv_mac::shell {

class Shell;

gui::Element settings_screen(Shell& shell, gui::Window& window, gui::App& app);

}
