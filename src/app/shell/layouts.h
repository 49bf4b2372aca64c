// layouts: the window's chrome outside the sidebar: the floating dock of the Dock layout,
// the top bar of the Focus layout, the wide ask button, the small quiet buttons, the
// sidebar toggle and the bar that takes the folded sidebar's place. Stateless builders.
#pragma once

#include "app/shell/reorder.h"
#include "app/shell/shell.h"
#include "ui/icons/icon_name.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <string>

namespace zorv_mac::shell::layouts {

using zorv_ui::kit::Theme;

// Where the focus bar's switcher opens the spaces menu (just under it).
inline constexpr gui::Point switcher_menu_point{10, 40};

// The dock of the open space (placed absolutely, 16 px above the bottom of its box).
gui::Div dock(live::workspace::Space const& space, nav::Nav const& nav, reorder::Drag const* drag, Theme const& theme,
              Shell& shell);
// One 42 x 46 dock item with its tooltip and, when active, a dot.
gui::Div item(std::string id, std::string tooltip, gui::Div content, bool active, Theme const& theme);

gui::Div focus_bar(nav::Nav const& nav, live::workspace::Space const* space, Theme const& theme, Shell& shell);
gui::Div ask_button(Theme const& theme, Shell& shell);
gui::Div quiet_button(std::string id, zorv_ui::icons::IconName icon, std::string tooltip, bool selected, Theme const& theme);
gui::Div settings_button(std::string id, nav::Nav const& nav, Theme const& theme, Shell& shell);
gui::Div sidebar_toggle(bool folded, Theme const& theme, Shell& shell);
gui::Div folded_sidebar_bar(nav::Nav const& nav, Theme const& theme, Shell& shell, float fold);
gui::Div centered(gui::Div element);

// Opens the command palette with the focus in its field.
void open_palette(Shell& shell);

}
