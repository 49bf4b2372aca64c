// dispatch: the tables through which GDBus hands the bus's calls on our objects to the
// bridge: the subtree below base_path, whose nodes are enumerated and introspected from the
// current frames, and the one interface table every node and the cache object share.
#pragma once

#include <gio/gio.h>

namespace gui::gtk::atspi {

// Both take the bridge as their user data.
GDBusInterfaceVTable const* object_vtable();
GDBusSubtreeVTable const* subtree_vtable();

}
