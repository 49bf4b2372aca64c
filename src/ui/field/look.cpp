/*
 * Looks up the theme for a window and scales a named tile colour's own alpha by an opacity.
 */
#include "ui/field/look.h"

#include "gui/window.h"

namespace zorv_ui::field {

Theme theme_in_force(gui::Window& window) { return Theme::of(window, window.app()); }

gui::Hsla tile_color(Theme const& theme, std::string_view name, float opacity) {
    auto fill = Theme::app_tile(theme, name).first;
    return fill.with_alpha(fill.a * opacity);
}

}
