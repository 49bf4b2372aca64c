// look: the theme a text field draws with, and its colours as the framework's.
//
// The theme in force is the window's built-in light or dark theme until the UI theme
// module gives scoped themes; the field reads colours, the sans family and the text scale.
#pragma once

#include "core/theme/color.h"
#include "core/theme/definition.h"

#include "gui/color.h"

namespace gui {
class Window;
}

namespace zorv_ui::field {

using Theme = zorv_core::theme::Theme;

Theme theme_in_force(gui::Window& window);
gui::Hsla color_of(zorv_core::theme::Color color, float opacity = 1);
inline float body_size(Theme const& theme) { return theme.text_scale.sizes[2]; }
inline float small_size(Theme const& theme) { return theme.text_scale.sizes[1]; }
// The fill of a named app colour ("blue", "orange", …): carets and selections of others.
gui::Hsla tile_color(std::string_view name, float opacity = 1);

}
