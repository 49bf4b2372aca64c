// frames: the common frames of the window's menus and sheets (the menu panel and its rows,
// a row's icon slot, the sheet panel and its title block), the layer that keeps presses
// inside a menu or sheet from reaching the backdrop behind it, and a key cap. Plain
// functions of the theme; callers add children and listeners.
#pragma once

#include "app/live/workspace.h"
#include "ui/kit/icon.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <string>
#include <type_traits>
#include <string_view>
#include <vector>

namespace zorv_mac::shell::overlays {

using zorv_ui::kit::Theme;

inline constexpr float menu_width = 236;
inline constexpr float space_menu_width = 220;
inline constexpr float app_menu_width = 200;
inline constexpr float menu_row_height = 30;
inline constexpr float sheet_width = 420;

// The fill of a box while the pointer is over it.
gui::StyleRefinement hover_fill(gui::Hsla color);
// A click listener that acts on the primary button only (a secondary release on the same
// element is a click too).
template<class F>
gui::Listener<gui::ClickEvent> on_left(F f) {
    return [f = std::move(f)](gui::ClickEvent const& e, gui::EventControl&, gui::Window&, gui::App&) {
        if (e.button != gui::MouseButton::Left)
            return;
        if constexpr (std::is_invocable_v<F const&, gui::ClickEvent const&>)
            f(e);
        else
            f();
    };
}

// Adds the left and right mouse-down listeners that stop the press where it landed.
gui::Div swallow(gui::Div element);
// A menu's panel, swallowing presses; `width` 236 unless another is given.
gui::Div menu_panel(Theme const& theme, float width = menu_width);
// One row of a menu: 30 px, hover fill, pointing hand.
gui::Div menu_item(std::string id, Theme const& theme);
// A 22 x 22 box centring the icon.
gui::Div icon_slot(gui::Div icon);
// A sheet's panel, swallowing presses.
gui::Div sheet(Theme const& theme);
// The room a sheet is shown in over the whole window: in the middle while it fits, and
// scrolled (from its heading down to its buttons) while it is taller than the window.
gui::Div sheet_room(std::string id, gui::Element sheet);
gui::Div sheet_title(Theme const& theme, std::string title, std::string subtitle);
// The separator of a menu.
gui::Div menu_separator(Theme const& theme);
// Text in one colour at one size.
gui::Div label(std::string text, gui::Hsla color, float size, int weight = 400);
// A label that takes the free room of a row and ends in an ellipsis.
gui::Div cut_label(std::string text, gui::Hsla color, float size, int weight = 400);
// A key cap, such as "esc" or "Ctrl+K".
gui::Div kbd(std::string keys, Theme const& theme);
gui::Div icon(zorv_ui::icons::IconName name, float size, gui::Hsla color, std::optional<float> stroke = std::nullopt);

// A labelled one-line field box with the element id given, holding the field's own view
// (read by assistive technology as a text field of that label), or, without one, showing
// the text kept for the field (the placeholder while it is empty).
gui::Div field_stand_in(std::string id, std::string label, std::string const& text, std::string const& placeholder,
                        Theme const& theme, std::optional<gui::Element> field = std::nullopt);

// The app's name in the open space, or the id itself when the space or the app is gone.
std::string app_name(std::vector<live::workspace::Space> const& spaces, std::string_view open_space, std::string_view app_id);

}
