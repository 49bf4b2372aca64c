// space_sheet: the sheet that makes a new space or changes an existing one's name, letter
// and colour (and, for a new space, where it lives). Drawn from the sheet state the Shell
// keeps; its clicks write that state back or ask the Shell to save.
#pragma once

#include "app/shell/shell.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <string>

namespace zorv_mac::shell::overlays {

// `space` is the edited space, or none for a new one.
gui::Div space_sheet(Shell& shell, live::workspace::Space const* space, zorv_ui::kit::Theme const& theme, gui::Window& window,
                     gui::App& app);
// One colour disc; `chosen` draws its ring.
gui::Div swatch(std::string const& name, bool chosen, zorv_ui::kit::Theme const& theme, Shell& shell);
// The letter the tile shows for what the two fields hold.
std::string letter_preview(std::string const& letter, std::string const& name);
// Whether the action button takes presses.
bool space_sheet_ready(Shell const& shell, bool new_space);

}
