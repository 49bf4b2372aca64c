#include "app/services/desktop_notices.h"

#include <gio/gio.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_mac::services {

namespace {

constexpr char const* bus_name = "org.freedesktop.Notifications";
constexpr char const* object_path = "/org/freedesktop/Notifications";
constexpr char const* interface = "org.freedesktop.Notifications";
constexpr int call_timeout_ms = 5000;

class DesktopNotices final : public notices::Notices {
public:
    DesktopNotices() = default;

    ~DesktopNotices() override {
        if (!m_bus)
            return;
        g_dbus_connection_signal_unsubscribe(m_bus, m_invoked);
        g_dbus_connection_signal_unsubscribe(m_bus, m_closed);
        g_object_unref(m_bus);
    }

    void request(std::function<void(bool)> done) override {
        connect();
        if (!m_bus) {
            done(false);
            return;
        }
        done(capabilities().has_value());
    }

    void post(notices::Notice const& notice) override {
        connect();
        if (!m_bus)
            return;
        // The server shows a summary and a body: the subtitle leads the body.
        std::string body = notice.subtitle;
        if (notice.body)
            body += body.empty() ? *notice.body : "\n" + *notice.body;
        // A server that reads the body as markup is given it escaped, so an app's "&" or "<"
        // shows as written and its text never styles or hides the notice.
        if (reads_markup())
            body = escaped(body);
        GVariantBuilder actions;
        g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
        g_variant_builder_add(&actions, "s", "default");
        g_variant_builder_add(&actions, "s", "Open");
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("app.tallowin.Tallowin"));
        auto const request_id = notices::next_request_id(notice);
        g_variant_builder_add(&hints, "{sv}", "x-tallowin-request", g_variant_new_string(request_id.c_str()));
        GVariant* reply = g_dbus_connection_call_sync(
            m_bus, bus_name, object_path, interface, "Notify",
            g_variant_new("(susssasa{sv}i)", "tallowin", 0u, "", notice.title.c_str(), body.c_str(), &actions, &hints, -1),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, nullptr);
        if (!reply)
            return;  // no server, or it refused: not reported
        guint32 id = 0;
        g_variant_get(reply, "(u)", &id);
        g_variant_unref(reply);
        std::lock_guard lock(m_mutex);
        m_posted.insert_or_assign(id, notices::Click{notice.space, notice.app});
    }

private:
    // What the server on the bus can show, or none without a server. Asked at each notice:
    // the server may be replaced while the program runs.
    std::optional<std::vector<std::string>> capabilities() {
        GVariant* reply = g_dbus_connection_call_sync(m_bus, bus_name, object_path, interface, "GetCapabilities", nullptr,
                                                      G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, call_timeout_ms,
                                                      nullptr, nullptr);
        if (!reply)
            return std::nullopt;
        GVariantIter* listed = nullptr;
        g_variant_get(reply, "(as)", &listed);
        std::vector<std::string> out;
        char const* capability = nullptr;
        while (g_variant_iter_loop(listed, "&s", &capability))
            out.emplace_back(capability);
        g_variant_iter_free(listed);
        g_variant_unref(reply);
        return out;
    }

    bool reads_markup() {
        auto const listed = capabilities();
        return listed && std::find(listed->begin(), listed->end(), "body-markup") != listed->end();
    }

    static std::string escaped(std::string const& text) {
        gchar* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
        std::string out(escaped);
        g_free(escaped);
        return out;
    }

    // The session bus at first use (from the main thread, whose context hears the signals).
    void connect() {
        std::call_once(m_connected, [this] {
            m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
            if (!m_bus)
                return;
            m_invoked = g_dbus_connection_signal_subscribe(m_bus, bus_name, interface, "ActionInvoked", object_path,
                                                           nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &DesktopNotices::heard, this,
                                                           nullptr);
            m_closed = g_dbus_connection_signal_subscribe(m_bus, bus_name, interface, "NotificationClosed", object_path,
                                                          nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &DesktopNotices::heard, this,
                                                          nullptr);
        });
    }

    static void heard(GDBusConnection*, char const*, char const*, char const*, char const* signal, GVariant* parameters,
                      gpointer self) {
        static_cast<DesktopNotices*>(self)->on_signal(signal, parameters);
    }

    void on_signal(std::string_view signal, GVariant* parameters) {
        guint32 id = 0;
        std::lock_guard lock(m_mutex);
        if (signal == "NotificationClosed") {
            guint32 reason = 0;
            g_variant_get(parameters, "(uu)", &id, &reason);
            m_posted.erase(id);
            return;
        }
        char const* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        auto const found = m_posted.find(id);
        if (found == m_posted.end() || std::string_view(action) != "default")
            return;
        notices::queue_click(found->second);
    }

    std::once_flag m_connected;
    GDBusConnection* m_bus = nullptr;
    guint m_invoked = 0;
    guint m_closed = 0;
    std::mutex m_mutex;
    std::map<guint32, notices::Click> m_posted;  // ids posted in this run
};

}

std::shared_ptr<notices::Notices> desktop_notices() { return std::make_shared<DesktopNotices>(); }

bool dispatch_pending() {
    bool any = false;
    while (g_main_context_iteration(nullptr, FALSE))
        any = true;
    return any;
}

}
