// menus: the menu bar on the accessibility bus. GTK's own accessible objects are off, so
// the main window's bar, its menus and their items are published here, as children of
// that window after its own objects: "bar" is the bar, "bar_M" its menu M and "bar_M_I"
// item I of that menu (separators left out). GTK draws them: a menu's bounds are those of
// GTK's widget for it, and an item's click chooses it as the menu would.
#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>
#include <vector>

namespace gui {
struct Menu;
struct MenuAction;
}

namespace gui::gtk {
struct Application;
}

namespace gui::gtk::atspi {

struct Asked;

// A place in the menu bar: the bar itself (menu -1), a menu (item -1) or an item of it.
struct MenuPlace {
    int menu = -1;
    int item = -1;
};

std::vector<Menu> const& menus_of(Application& application);
std::vector<MenuAction const*> items_of(Menu const& menu);
std::string menu_node(int menu, int item);
// The place a "bar…" node name names in these menus; none when it names no such place.
std::optional<MenuPlace> menu_place(std::vector<Menu> const& menus, std::string const& node);

GVariant* menu_property(Asked const& p, std::string const& iface);
GVariant* menu_answer(Asked const& a, std::string const& iface);

}
