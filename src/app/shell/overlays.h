// overlays: the one menu or sheet the window shows above everything, drawn from the Shell's
// overlay slot on every frame it is shown: the content for its kind, its placement (a menu
// at a point, a sheet on a scrim, the palette centred or under the ask bar) and a backdrop
// over the whole window that closes it when pressed. The spaces menu, a space's actions,
// the app menu, the rename, remove-app and remove-space sheets are drawn here; the sheets
// of the sharing, data, permission and update flows come from their own builders.
#pragma once

#include "app/shell/shell.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <string>
#include <vector>

namespace zorv_mac::shell::overlays {

using zorv_ui::kit::Theme;

enum class Placement : std::uint8_t { Menu, Sheet, CentredPalette, DropdownPalette };

// How the kind is placed (the palette by whether it drops down from the ask bar).
Placement placement_of(Overlay const& overlay, bool palette_drops_down);

// The overlay element: deferred above the window, with its backdrop.
gui::Div render(Overlay const& overlay, Shell& shell, Theme const& theme, gui::Window& window, gui::App& app);

// The rows of one space's actions; `count` is the number of spaces on this computer.
std::vector<gui::Element> space_action_items(live::workspace::Space const& space, std::size_t count, Theme const& theme,
                                             Shell& shell);
// The ids of those rows, in order (what the rows show, without drawing them).
std::vector<std::string> space_action_ids(live::workspace::Space const& space, std::size_t count);
// What goes with a removed space: "every conversation in it", or "everything in it: …".
std::string what_goes(live::workspace::Space const& space);
// The rows of the app menu by id, or the note that stands for the last three.
struct AppMenuRows {
    std::vector<std::string> ids;
    std::optional<std::string> note;
};
AppMenuRows app_menu_rows(Shell const& shell, std::string const& app);
// The title and body of the remove-space sheet.
std::pair<std::string, std::string> remove_space_texts(live::workspace::Space const& space);
// Starts renaming an app of the open space: in place in the sidebar's list while the sidebar
// shows unfolded, else in the rename sheet; nothing when the space or app is missing.
void start_rename(Shell& shell, std::string const& app);
// The subtitle of the remove-app sheet.
std::string remove_app_subtitle(live::workspace::Space const* space, std::string const& name, std::string const& app);

}
