// menu: the kit's menus in two halves. MenuPanel draws one level (entries on the overlay
// panel) and reports pointer moves and clicks by row index; MenuPath says which entry is
// highlighted at every open level and moves for the menu keys. Owners float submenus
// beside the row the panel records, and set the ZorvMenu key context.
//
// Separators and disabled items are never highlighted, opened or chosen. Stepping does
// not wrap: Up at the first selectable entry stays there, Down at the last stays there.
#pragma once

#include "ui/icons/icon_name.h"
#include "ui/kit/style.h"

#include "core/keys.h"
#include "gui/element.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_ui::kit::overlay {

struct MenuEntry {
    bool separator = false;
    std::vector<MenuEntry> children;  // not empty: a submenu
    std::optional<zorv_core::keys::Shortcut> shortcut;
    std::string label;
    std::string key;  // given back when chosen
    std::optional<std::string> hint;
    bool disabled = false;
    bool danger = false;
    bool checked = false;
    std::optional<icons::IconName> icon;

    MenuEntry() = default;
    // Copied and dropped one level at a time, not one call per level: menus come from
    // apps and may nest deeply.
    MenuEntry(MenuEntry const& other);
    MenuEntry(MenuEntry&&) noexcept = default;
    MenuEntry& operator=(MenuEntry const& other);
    MenuEntry& operator=(MenuEntry&&) noexcept = default;
    ~MenuEntry();

    static MenuEntry item(std::string label, std::string key) {
        MenuEntry e;
        e.label = std::move(label);
        e.key = std::move(key);
        return e;
    }
    static MenuEntry line() {
        MenuEntry e;
        e.separator = true;
        return e;
    }
    bool selectable() const { return !separator && !disabled; }
};

enum class MenuKey : std::uint8_t { Up, Down, First, Last, In, Out, Choose };

struct Moved {};
struct Chosen {
    std::string key;
};
struct Ignored {};
using Outcome = std::variant<Moved, Chosen, Ignored>;

std::optional<std::size_t> stepped(std::vector<MenuEntry> const& entries, std::optional<std::size_t> current, MenuKey key);

struct MenuPath {
    std::vector<std::optional<std::size_t>> levels{std::nullopt};

    Outcome key(std::vector<MenuEntry> const& entries, MenuKey kind);
    Outcome choose(std::vector<MenuEntry> const& entries, std::size_t level, std::size_t index);
    void enter(std::size_t count, std::vector<MenuEntry> const& entries);
    // The key of the first enabled entry, depth first through the submenus, whose
    // shortcut is the keystroke ("cmd" and "ctrl" both meaning Control).
    static std::optional<std::string> shortcut(std::vector<MenuEntry> const& entries, zorv_core::keys::Shortcut const& keystroke);
    // The entries of a level (empty when the way there is not open).
    std::vector<MenuEntry> const& resolve(std::vector<MenuEntry> const& entries, std::size_t level) const;
};

struct MenuPanel {
    std::optional<std::size_t> highlight;
    std::vector<MenuEntry> entries;
    std::string id;
    std::string name;
    std::shared_ptr<std::optional<gui::Bounds>> anchor;
    std::function<void(std::size_t, gui::Window&, gui::App&)> on_point;
    std::function<void(std::size_t, gui::Window&, gui::App&)> on_choose;
    float opacity = 1;

    static MenuPanel make(std::string id, std::string name, std::vector<MenuEntry> entries);
    gui::Div render(gui::Window& window, gui::App& app) &&;
};

}
