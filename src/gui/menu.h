// menu: the application's menu bar as plain records. The program sets the menus; a host
// shows them (the GTK host as the window's menu bar) and dispatches an item's action to
// the main window when it is chosen. Items show the keystroke the keymap binds to their
// action; the menus themselves bind no keys.
#pragma once

#include "gui/action.h"
#include "gui/app.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace gui {

// Platform edit commands: cut, copy, paste and select all go to whatever holds the
// keyboard focus as their usual keystroke; undo and redo dispatch their action.
enum class EditRole { None, Undo, Redo, Cut, Copy, Paste, SelectAll };

struct MenuSeparator {
    bool operator==(MenuSeparator const&) const = default;
};
// The system's Services menu, which Linux has not: hosts leave it out.
struct MenuServices {
    bool operator==(MenuServices const&) const = default;
};
struct MenuAction {
    std::string title;
    AnyAction action;
    EditRole role = EditRole::None;
    bool checked = false;
    bool disabled = false;
    bool operator==(MenuAction const&) const = default;
};
using MenuItem = std::variant<MenuSeparator, MenuServices, MenuAction>;

struct Menu {
    std::string title;
    std::vector<MenuItem> items;
    bool operator==(Menu const&) const = default;
};

// The menus shown now; `version` moves with every change so a host knows to rebuild.
struct MenuBar {
    std::vector<Menu> menus;
    std::uint64_t version = 0;
};

inline void set_menus(App& app, std::vector<Menu> menus) {
    auto& bar = app.global<MenuBar>();
    if (bar.menus == menus)
        return;
    bar.menus = std::move(menus);
    ++bar.version;
}

}
