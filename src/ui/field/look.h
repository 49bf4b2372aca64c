// look: the theme a text field draws with, read where the field is drawn.
#pragma once

#include "ui/theme/theme.h"

#include "gui/color.h"

#include <string_view>

namespace gui {
class Window;
}

namespace zorv_ui::field {

using Theme = zorv_ui::theme::Theme;

Theme theme_in_force(gui::Window& window);
inline float body_size(Theme const& theme) { return theme.text_scale[2]; }
inline float small_size(Theme const& theme) { return theme.text_scale[1]; }
// The fill of a named app colour ("blue", "orange", …): carets and selections of others.
gui::Hsla tile_color(Theme const& theme, std::string_view name, float opacity = 1);

}
