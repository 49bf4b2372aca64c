// notice_bar: the bar that shows the Shell's notice: its icon (done, or a problem), its
// sentence, the Undo and Retry offers and a close button. Presses on the bar stop there.
#pragma once

#include "app/shell/shell.h"
#include "ui/kit/style.h"

#include "gui/element.h"

namespace zorv_mac::shell::overlays {

gui::Div notice(ShellNotice const& shown, zorv_ui::kit::Theme const& theme, Shell& shell, gui::Window& window, gui::App& app);

// Undo of the offered change: only while the notice still offers it and it is not running.
void undo_import(Shell& shell, std::string const& space, std::uint64_t change);
// Retry of the waiting import: a new import generation, the offer marked busy.
void retry_import(Shell& shell, std::string const& request);

}
