// sidebar: the left edge of the window in the Sidebar layout: the rail of space tiles and
// the foldable column beside it (the open space's header, the ask-or-search bar, Home and
// Chat, the app list and Settings). Stateless builders over the Shell, rebuilt every frame;
// each piece takes what it draws, so a layout app can place them one at a time.
#pragma once

#include "app/badges.h"
#include "app/shell/reorder.h"
#include "app/shell/shell.h"
#include "ui/icons/icon_name.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::shell::sidebar {

using zorv_ui::kit::Theme;
using reorder::Drag;

inline constexpr float column_width = 240;
inline constexpr float rail_width = 60;

// Where the ask bar was last laid out (window pixels): the palette drops down from it.
struct AskBarBounds {
    std::optional<gui::Bounds> bounds;
};

// What the sidebar reads for one frame.
struct Inputs {
    live::workspace::Workspace const& workspace;
    badges::Map const& badges;
    nav::Nav const& nav;
    std::string const& ask_text;
    std::optional<std::string> const& app_being_named;
    std::string const& name_text;
    Drag const* drag = nullptr;
    float fold = 0;  // 0 open, 1 folded
};

using Press = std::shared_ptr<std::function<void(gui::ClickEvent const&, gui::Window&, gui::App&)> const>;

struct Item {
    std::string color;
    std::string id;
    std::string label;
    Press on_press;
    bool selected = false;
    std::optional<zorv_ui::icons::IconName> icon;
};

gui::Div render(Inputs const& in, Theme const& theme, Shell& shell, gui::Window& window, gui::App& app);
// The foldable column, its children below the room for the window buttons at its top: the
// built-in sidebar's and the one a layout app places, alike, so that nothing in it moves
// when the space's layout app takes over from the built-in sidebar after a start.
gui::Div column(std::string const& id, std::vector<gui::Element> children, float fold);
gui::Div section(std::string title, std::vector<gui::Element> children, Theme const& theme);
gui::Div item(Item const& item, Theme const& theme);
gui::Div row(std::string id, bool selected, Theme const& theme);
gui::Div standard_menu(live::workspace::Space const& space, badges::Map const& badges, nav::Nav const& nav, Theme const& theme,
                       Shell& shell);
gui::Div standard_row(std::string id, zorv_ui::icons::IconName icon, std::string label, bool selected, Theme const& theme);
gui::Div settings_link(nav::Nav const& nav, Theme const& theme, Shell& shell);
gui::Div ask_bar(std::string const& ask_text, Theme const& theme, Shell& shell);

// The rail of space tiles in the sidebar's outer box (element id "sidebar").
gui::Div spaces(live::workspace::Workspace const& workspace, nav::Nav const& nav, Drag const* drag, Theme const& theme,
                Shell& shell);
// The secondary-button handler that opens a space's menu at the pointer and stops there.
gui::Listener<gui::MouseDownEvent> space_actions(std::string space, Shell& shell, std::uint8_t corner = 0);
gui::Div space_header(live::workspace::Space const& space, Theme const& theme, Shell& shell);
gui::Div app_list(live::workspace::Space const& space, badges::Map const& badges, nav::Nav const& nav,
                  std::string const& name_text, std::optional<std::string> const& app_being_named, Drag const* drag,
                  Theme const& theme, Shell& shell, gui::Window& window, gui::App& app);

// The point where the header opens the spaces menu.
inline constexpr gui::Point spaces_menu_point{64, 98};

// Whether the palette drops down from the ask bar (the sidebar shows and its fold target is open).
bool palette_drops_down(Shell const& shell);

}
