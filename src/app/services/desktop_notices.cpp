#include "app/services/desktop_notices.h"

#include <gio/gio.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zorv_mac::services {

namespace {

constexpr char const* bus_name = "org.freedesktop.Notifications";
constexpr char const* object_path = "/org/freedesktop/Notifications";
constexpr char const* interface = "org.freedesktop.Notifications";
constexpr int call_timeout_ms = 5000;

// What the signal handlers and the replies still on their way share with the notices
// object: the replies may come after it is gone.
struct Posted {
    std::mutex mutex;
    std::map<guint32, notices::Click> ids;  // ids posted in this run
};

// Whether a GetCapabilities reply lists a capability.
bool lists(GVariant* capabilities, std::string_view wanted) {
    GVariantIter* listed = nullptr;
    g_variant_get(capabilities, "(as)", &listed);
    bool found = false;
    char const* capability = nullptr;
    while (g_variant_iter_loop(listed, "&s", &capability))
        found = found || wanted == capability;
    g_variant_iter_free(listed);
    return found;
}

std::string escaped(std::string const& text) {
    gchar* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
    std::string out(escaped);
    g_free(escaped);
    return out;
}

// The finished call's reply, or null when there is no server or it refused.
GVariant* reply_of(GObject* bus, GAsyncResult* result) {
    return g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
}

// Every call to the server is asynchronous: a slow or hung server never holds the window.
// The replies come on the main context.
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
        // Allowed when a server answers what it can show.
        capabilities([done = std::move(done)](GVariant* listed) { done(listed != nullptr); });
    }

    void post(notices::Notice const& notice) override {
        connect();
        if (!m_bus)
            return;
        // The server shows a summary and a body: the subtitle leads the body.
        std::string body = notice.subtitle;
        if (notice.body)
            body += body.empty() ? *notice.body : "\n" + *notice.body;
        // The id is taken now, so that notices keep the order they were posted in.
        auto request_id = notices::next_request_id(notice);
        // The capabilities are asked at each notice: the server may be replaced while the
        // program runs.
        capabilities([bus = g_object_ref(m_bus), posted = m_posted, notice, body = std::move(body),
                      request_id = std::move(request_id)](GVariant* listed) mutable {
            if (listed)
                notify(bus, posted, notice, listed, std::move(body), request_id);
            g_object_unref(bus);
        });
    }

private:
    using Listed = std::function<void(GVariant*)>;

    // Asks what the server on the bus can show; `then` gets the reply, or null without a
    // server, on the main context.
    void capabilities(Listed then) {
        g_dbus_connection_call(m_bus, bus_name, object_path, interface, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
                               G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, &DesktopNotices::listed,
                               new Listed(std::move(then)));
    }

    static void listed(GObject* bus, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Listed> then(static_cast<Listed*>(data));
        GVariant* reply = reply_of(bus, result);
        (*then)(reply);
        if (reply)
            g_variant_unref(reply);
    }

    // Shows the notice; its id, once the server gives it, is kept for its clicks.
    static void notify(GDBusConnection* bus, std::shared_ptr<Posted> const& posted, notices::Notice const& notice,
                       GVariant* capabilities, std::string body, std::string const& request_id) {
        // A server that reads the body as markup is given it escaped, so an app's "&" or "<"
        // shows as written and its text never styles or hides the notice.
        if (lists(capabilities, "body-markup"))
            body = escaped(body);
        GVariantBuilder actions;
        g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
        g_variant_builder_add(&actions, "s", "default");
        g_variant_builder_add(&actions, "s", "Open");
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("app.tallowin.Tallowin"));
        g_variant_builder_add(&hints, "{sv}", "x-tallowin-request", g_variant_new_string(request_id.c_str()));
        auto* waiting = new std::pair<std::shared_ptr<Posted>, notices::Click>(posted, notices::Click{notice.space, notice.app});
        g_dbus_connection_call(
            bus, bus_name, object_path, interface, "Notify",
            g_variant_new("(susssasa{sv}i)", "tallowin", 0u, "", notice.title.c_str(), body.c_str(), &actions, &hints, -1),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, &DesktopNotices::shown, waiting);
    }

    static void shown(GObject* bus, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::pair<std::shared_ptr<Posted>, notices::Click>> waiting(
            static_cast<std::pair<std::shared_ptr<Posted>, notices::Click>*>(data));
        GVariant* reply = reply_of(bus, result);
        if (!reply)
            return;  // no server, or it refused: not reported
        guint32 id = 0;
        g_variant_get(reply, "(u)", &id);
        g_variant_unref(reply);
        std::lock_guard lock(waiting->first->mutex);
        waiting->first->ids.insert_or_assign(id, std::move(waiting->second));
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
        std::lock_guard lock(m_posted->mutex);
        if (signal == "NotificationClosed") {
            guint32 reason = 0;
            g_variant_get(parameters, "(uu)", &id, &reason);
            m_posted->ids.erase(id);
            return;
        }
        char const* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        auto const found = m_posted->ids.find(id);
        if (found == m_posted->ids.end() || std::string_view(action) != "default")
            return;
        notices::queue_click(found->second);
    }

    std::once_flag m_connected;
    GDBusConnection* m_bus = nullptr;
    guint m_invoked = 0;
    guint m_closed = 0;
    std::shared_ptr<Posted> m_posted = std::make_shared<Posted>();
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
