/*
 * Talks to the camera portal over the session bus. Asking for access has two halves: the call
 * returns a request handle at once, the callback is filed under it, and a later Response signal
 * for that handle finds the callback and runs it. The other calls get their answer in the reply
 * itself. Calls block the calling thread for up to five seconds, and without a bus each method
 * gives its negative or empty result straight away.
 */
#include "app/services/camera_portal.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>

namespace zorv_mac::services::camera_portal {

namespace {

constexpr char const* portal_name = "org.freedesktop.portal.Desktop";
constexpr char const* portal_path = "/org/freedesktop/portal/desktop";
constexpr char const* camera_interface = "org.freedesktop.portal.Camera";
constexpr char const* request_interface = "org.freedesktop.portal.Request";
constexpr int call_timeout_ms = 5000;

// Returns a floating variant, which the "@a{sv}" of the caller's g_variant_new takes over, so
// nobody unreferences it.
GVariant* token_options(std::string const& token) {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    return g_variant_builder_end(&options);
}

}

// Flatpak places this file at the root of its sandboxes. With the error code the check does not
// throw, and one that fails counts as not sandboxed.
bool sandboxed() {
    std::error_code ec;
    return std::filesystem::exists("/.flatpak-info", ec);
}

struct Portal::Impl {
    GDBusConnection* bus = nullptr;
    guint responses = 0;
    // The requests waiting for their Response, by the handle the portal gave.
    std::map<std::string, std::function<void(bool)>> waiting;
    unsigned next_token = 0;

    // Hears the Response of any request object of the portal, as the subscription names no path; a
    // handle that is not waiting is ignored.
    static void on_response(GDBusConnection*, char const*, char const* path, char const*, char const*, GVariant* parameters,
                            gpointer data) {
        auto& self = *static_cast<Impl*>(data);
        auto found = self.waiting.find(path);
        if (found == self.waiting.end())
            return;
        auto done = std::move(found->second);
        // The entry goes before the callback runs, so the callback may ask for access again and
        // change the map.
        self.waiting.erase(found);
        guint32 response = 2;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response, &results);
        if (results)
            g_variant_unref(results);
        done(response == 0);  // 0: allowed; 1: the person refused; 2: ended otherwise
    }
};

Portal::Portal() : m_impl(std::make_unique<Impl>()) {
    m_impl->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // GLib delivers the signal on the main context that was the thread's default here, so the
    // portal has to be made on the thread whose loop runs. The handler gets the bare Impl pointer,
    // which stays the same for the portal's life.
    if (m_impl->bus)
        m_impl->responses = g_dbus_connection_signal_subscribe(m_impl->bus, portal_name, request_interface, "Response",
                                                               nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                               Impl::on_response, m_impl.get(), nullptr);
}

Portal::~Portal() {
    if (!m_impl->bus)
        return;
    // Unsubscribing comes first, while the Impl that the handler points to still exists. The
    // connection is shared within the process, so it is unreferenced, not closed.
    g_dbus_connection_signal_unsubscribe(m_impl->bus, m_impl->responses);
    g_object_unref(m_impl->bus);
}

std::optional<bool> Portal::camera_present() {
    if (!m_impl->bus)
        return std::nullopt;
    GVariant* reply = g_dbus_connection_call_sync(m_impl->bus, portal_name, portal_path, "org.freedesktop.DBus.Properties",
                                                  "Get", g_variant_new("(ss)", camera_interface, "IsCameraPresent"),
                                                  G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, nullptr);
    if (!reply)
        return std::nullopt;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    std::optional<bool> present;
    // The property arrives wrapped in a variant; a value that is not a boolean leaves the result
    // empty, the same as no answer.
    if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
        present = g_variant_get_boolean(value);
    if (value)
        g_variant_unref(value);
    g_variant_unref(reply);
    return present;
}

void Portal::access(std::function<void(bool)> done) {
    if (!m_impl->bus) {
        done(false);
        return;
    }
    // Counts up before use, so the requests of one portal carry "tallowin1", "tallowin2" and so
    // on.
    auto const token = "tallowin" + std::to_string(++m_impl->next_token);
    GVariant* reply = g_dbus_connection_call_sync(m_impl->bus, portal_name, portal_path, camera_interface, "AccessCamera",
                                                  g_variant_new("(@a{sv})", token_options(token)), G_VARIANT_TYPE("(o)"),
                                                  G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, nullptr);
    if (!reply) {
        done(false);
        return;
    }
    char const* handle = nullptr;
    // "&o" borrows the string from the reply; the map copies it into its key before the reply is
    // released.
    g_variant_get(reply, "(&o)", &handle);
    // The Response comes later, on the main context, for this handle.
    m_impl->waiting.insert_or_assign(handle, std::move(done));
    g_variant_unref(reply);
}

int Portal::open_remote() {
    if (!m_impl->bus)
        return -1;
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    GUnixFDList* fds = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        m_impl->bus, portal_name, portal_path, camera_interface, "OpenPipeWireRemote", g_variant_new("(a{sv})", &options),
        G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, &fds, nullptr, nullptr);
    int fd = -1;
    if (reply && fds) {
        gint32 index = -1;
        g_variant_get(reply, "(h)", &index);
        // The reply holds an index into the descriptor list, not a descriptor. GLib returns a
        // duplicate, so it stays open when the list is released below, and the caller closes it; a
        // failure gives -1.
        fd = g_unix_fd_list_get(fds, index, nullptr);
    }
    if (reply)
        g_variant_unref(reply);
    if (fds)
        g_object_unref(fds);
    return fd;
}

}
