// placeholder_view: the window's root until the shell exists: the product's name and
// a line saying the window works.
#pragma once

#include "gui/element.h"
#include "gui/window.h"

namespace zorv_mac {

gui::Element placeholder_view(gui::Window& window, gui::App& app);

}
