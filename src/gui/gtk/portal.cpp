// The desktop's light or dark preference from the Settings portal
// (org.freedesktop.appearance color-scheme: 0 no preference, 1 dark, 2 light), read at
// launch and followed through its change signal. Without a portal (no desktop session,
// as under Xvfb) the GTK setting alone decides.
#include "gui/gtk/application.h"

namespace gui::gtk {

namespace {

constexpr char const* portal_name = "org.freedesktop.portal.Desktop";
constexpr char const* portal_path = "/org/freedesktop/portal/desktop";
constexpr char const* settings_interface = "org.freedesktop.portal.Settings";

// The value comes as v (newer portals) or v wrapped in v (the older Read).
std::optional<std::uint32_t> scheme_of(GVariant* value) {
    GVariant* v = g_variant_ref(value);
    while (g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(v);
        g_variant_unref(v);
        v = inner;
    }
    std::optional<std::uint32_t> out;
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32))
        out = g_variant_get_uint32(v);
    g_variant_unref(v);
    return out;
}

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    if (!reply)
        return;  // no portal: the GTK setting stays in charge
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    static_cast<Application*>(data)->portal_color_scheme(scheme_of(value));
    g_variant_unref(value);
    g_variant_unref(reply);
}

void on_changed(GDBusConnection*, char const*, char const*, char const*, char const*, GVariant* parameters, gpointer data) {
    char const* ns = nullptr;
    char const* key = nullptr;
    GVariant* value = nullptr;
    g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
    if (std::string_view(ns) == "org.freedesktop.appearance" && std::string_view(key) == "color-scheme")
        static_cast<Application*>(data)->portal_color_scheme(scheme_of(value));
    g_variant_unref(value);
}

}

void watch_portal(Application& a) {
    auto* bus = g_application_get_dbus_connection(G_APPLICATION(a.gtk_app));
    if (!bus)
        return;
    a.portal_bus = G_DBUS_CONNECTION(g_object_ref(bus));
    a.portal_subscription = g_dbus_connection_signal_subscribe(bus, portal_name, settings_interface, "SettingChanged",
                                                                portal_path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_changed,
                                                                &a, nullptr);
    g_dbus_connection_call(bus, portal_name, portal_path, settings_interface, "Read",
                           g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, on_read, &a);
}

void unwatch_portal(Application& a) {
    if (!a.portal_bus)
        return;
    g_dbus_connection_signal_unsubscribe(a.portal_bus, a.portal_subscription);
    g_object_unref(a.portal_bus);
    a.portal_bus = nullptr;
    a.portal_subscription = 0;
}

}
