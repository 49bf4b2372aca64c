// other_sheets: the sheets that the sharing, cloud, data, permission and update flows draw
// (shared spaces, invitations, members and roles, activity log, export and import, Chat
// and data, carrying, device permissions, MCP approvals, what's new). Until those flows
// draw their own, each kind shows the common sheet frame with its title and a way out.
#pragma once

#include "app/shell/shell.h"
#include "ui/kit/style.h"

#include "gui/element.h"

namespace zorv_mac::shell::overlays {

gui::Div other_sheet(Overlay const& shown, Shell& shell, zorv_ui::kit::Theme const& theme);

}
