// interfaces: the AT-SPI interfaces our nodes implement, as their introspection describes
// them (GDBus checks each call's arguments against it), and which interfaces a node has.
#pragma once

#include <gio/gio.h>

#include <vector>

namespace gui::gtk::atspi {

struct Target;

// The description of interface `name` ("org.a11y.atspi.Text"); null for one we lack.
GDBusInterfaceInfo* interface_info(char const* name);
// The interfaces the target implements, Accessible first; not referenced for the caller.
std::vector<GDBusInterfaceInfo*> interfaces_of(Target const& t);

}
