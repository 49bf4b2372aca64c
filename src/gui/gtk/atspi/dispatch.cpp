/*
 * Hands what arrives from the bus to the bridge, which comes along as user data. Object paths are
 * first turned into node names, and the bridge answers by node, interface and member name. The
 * subtree callbacks take their nodes and descriptions from the same bridge, then give out the one
 * table whose entries lead back to it.
 */
#include "gui/gtk/atspi/dispatch.h"

#include "gui/gtk/atspi.h"
#include "gui/gtk/atspi/target.h"

#include <string>

namespace gui::gtk::atspi {

namespace {

void method_call(GDBusConnection*, char const*, char const*, char const* interface_name, char const* method,
                 GVariant* args, GDBusMethodInvocation* invocation, gpointer data) {
    auto* bridge = static_cast<AtspiBridge*>(data);
    char const* path = g_dbus_method_invocation_get_object_path(invocation);
    // The cache object is exported at a path of its own, so it gets a fixed node name instead of
    // one read by node_of.
    std::string node = std::string(path) == cache_path ? "cache" : node_of(path);
    GError* error = nullptr;
    GVariant* reply = bridge->call(node, interface_name, method, args, &error);
    if (error)
        g_dbus_method_invocation_take_error(invocation, error);
    else
        g_dbus_method_invocation_return_value(invocation, reply);
}

GVariant* get_property(GDBusConnection*, char const*, char const* path, char const* interface_name,
                       char const* name, GError** error, gpointer data) {
    return static_cast<AtspiBridge*>(data)->property(node_of(path), interface_name, name, error);
}

gboolean set_property(GDBusConnection*, char const*, char const* path, char const* interface_name, char const* name,
                      GVariant* value, GError** error, gpointer data) {
    auto* bridge = static_cast<AtspiBridge*>(data);
    // Only Id and CurrentValue are writable in the introspection, and GDBus checks a value's type
    // before it calls here, so the typed reads below need no check.
    if (std::string(interface_name) == "org.a11y.atspi.Application" && std::string(name) == "Id")
        bridge->app_id = g_variant_get_int32(value);
    if (std::string(interface_name) == "org.a11y.atspi.Value" && std::string(name) == "CurrentValue") {
        if (!bridge->set_value(node_of(path), g_variant_get_double(value))) {
            *error = g_error_new_literal(G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "the object takes no value");
            return FALSE;
        }
    }
    return TRUE;
}

GDBusInterfaceVTable const vtable{method_call, get_property, set_property, {}};

char** subtree_enumerate(GDBusConnection*, char const*, char const*, gpointer data) {
    return static_cast<AtspiBridge*>(data)->enumerate();
}

GDBusInterfaceInfo** subtree_introspect(GDBusConnection*, char const*, char const*, char const* node, gpointer data) {
    // GDBus passes a null node for the subtree's own root, which becomes the empty name.
    return static_cast<AtspiBridge*>(data)->introspect(node ? node : "");
}

// The callbacks in the table get whatever is stored in user_data here; without it they would cast
// a pointer that is not the bridge.
GDBusInterfaceVTable const* subtree_dispatch(GDBusConnection*, char const*, char const*, char const*, char const*,
                                             gpointer* user_data, gpointer data) {
    *user_data = data;
    return &vtable;
}

GDBusSubtreeVTable const subtree{subtree_enumerate, subtree_introspect, subtree_dispatch, {}};

}

GDBusInterfaceVTable const* object_vtable() { return &vtable; }

GDBusSubtreeVTable const* subtree_vtable() { return &subtree; }

}
