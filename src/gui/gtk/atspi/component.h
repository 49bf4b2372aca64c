// component: the Component interface of windows and objects: where each is drawn, in
// window coordinates (the whole toplevel for a window; an object's box offset by where
// the canvas sits inside the toplevel, below the menu bar), the object under a point,
// and focus moved by a reader. Nothing can be moved or resized from the bus.
#pragma once

#include "gui/accessible_object.h"

#include <gio/gio.h>

#include <array>
#include <string>

namespace gui::gtk::atspi {

struct Asked;
struct Target;

// x, y, width and height; all zero for the root.
std::array<int, 4> bounds_of(Target const& t, AccessibleObject const* o);
GVariant* component_answer(Asked const& a);
// The answers every drawn thing gives alike from its box: its extents, position and size,
// its layer (7 for a window, 3 for what is inside one), and its stacking and opacity;
// nothing for another method.
GVariant* box_answer(std::string const& method, std::array<int, 4> box, bool window);

}
