// gallery: one page of every kit component in each of its states, drawn by the kit's
// golden-image test and shown in a real window by the test-views program.
#pragma once

#include "gui/element.h"

namespace kit_gallery {

// The id of the button that opens the page's dialog.
inline constexpr char const* dialog_opener = "gallery-open-dialog";

bool dialog_is_open(gui::Window& window);

// The page in the theme in force, on its background, its dialog closed until its button
// opens it.
gui::Element page(gui::Window& window, gui::App& app);
// The page in the built-in light or dark theme, its dialog open at first.
gui::Element page_in(bool dark, gui::Window& window, gui::App& app);

}
