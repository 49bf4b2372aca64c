// chat_data_sheet: the sheet that shows and changes whether Chat's agent reads the rows of
// a space's apps, a choice made by the space's owner and admins for every member.
#pragma once

#include "app/live/workspace.h"
#include "app/screens/hands.h"
#include "app/shell/chat_data.h"

#include "ui/kit/style.h"

#include "gui/element.h"

#include <optional>
#include <string>

namespace zorv_mac::shell {
class Shell;
}

namespace zorv_mac::shell::chat_data {

// What the switch shows for the space: the choice just made there, else the space's own flag.
bool shown_value(Asked const& asked, live::workspace::Space const& space);
// Only the owner and admins change it.
bool may_choose(live::workspace::Space const& space);

// Opens the sheet for a space, forgetting what an earlier sheet was told.
void show(Shell& shell, std::string const& space);
// The person changed the switch: it shows the choice at once, while it is kept.
void chosen(Shell& shell, std::string const& space, bool reads);
// Keeping the choice ended: a failure shows its sentence and the switch goes back to the
// space's stored value; success updates the window's copy of the space, so that the sheet
// opened again shows the new value.
void kept(Shell& shell, std::string const& space, bool reads, std::optional<std::string> failure);

gui::Div chat_data_sheet(live::workspace::Space const& space, Asked const& asked, screens::Reach const& reach,
                         zorv_ui::kit::Theme const& theme, gui::Window& window, gui::App& app);

}
