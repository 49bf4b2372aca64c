/*
 * Builds references by pairing the connection's unique name with a node's path, or with the null
 * path.
 */
#include "gui/gtk/atspi/asked.h"

namespace gui::gtk::atspi {

GVariant* Asked::reference(std::string const& node) const {
    return g_variant_new("(so)", unique.c_str(), object_path(node).c_str());
}

GVariant* Asked::no_reference() const { return g_variant_new("(so)", unique.c_str(), null_path); }

GVariant* reply_of(GVariant* value) { return g_variant_new_tuple(&value, 1); }

}
