// menus: the application's menu bar, built from a small state: the spaces for the Go
// menu and the sidebar item. The shell builds it again whenever its state changes; items
// show the keystrokes the keymap binds to their actions and bind none themselves.
//
// On Linux the application menu has no Services menu, and Hide (which minimises) stands
// alone: other programs' windows are not ours to hide or show.
#pragma once

#include "gui/menu.h"

#include <string>
#include <vector>

namespace zorv_mac::menus {

struct MenuSpace {
    std::string name;
    bool open = false;  // the space the window shows
    bool operator==(MenuSpace const&) const = default;
};

// Absent: the window shows no sidebar now (no layout for it, not signed in, welcome).
enum class Sidebar { Shown, Hidden, Absent };

struct MenuState {
    std::vector<MenuSpace> spaces;  // in the window's order
    Sidebar sidebar = Sidebar::Absent;
    bool operator==(MenuState const&) const = default;
};

// "tallowin", "File", "Edit", "View", "Go", "Window".
std::vector<gui::Menu> menus(MenuState const& state);

}
