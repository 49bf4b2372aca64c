// redraw: the package's drawings rewritten into the program's icon form (see icon_name.h).
// Private to the icons module.
#pragma once

#include "ui/icons/icon_name.h"

#include <string>
#include <string_view>

namespace zorv_ui::icons {

// The package's SVG file of the icon, as embedded.
std::string_view drawing_source(IconName icon);

// The one-line SVG of the program's form: every shape of the drawing joined into one path,
// except circles and rectangles when `keep_shapes` is set (camera and sidebar keep theirs).
std::string redrawn(std::string_view source, bool keep_shapes);

}
