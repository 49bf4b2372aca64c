// accessible: the Accessible interface, which every node has: its place in the tree, its
// name, role and states. The root's children are the windows; a window's are the objects
// drawn directly in it, and for the main window its menu bar last (menus.h); an object's
// are the objects drawn directly inside it.
#pragma once

#include <gio/gio.h>

namespace gui::gtk::atspi {

struct Asked;

GVariant* accessible_property(Asked const& p);
// What every node answers alike from its place in the tree, the menu bar's records as the
// window's own objects.
GVariant* tree_answer(Asked const& a);
// The rest of the interface for the root, a window or an object (menus.h answers for the
// menu bar's records).
GVariant* accessible_answer(Asked const& a);

}
