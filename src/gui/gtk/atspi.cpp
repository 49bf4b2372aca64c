/*
 * Connects the application's windows to the accessibility bus and answers what is asked there. The
 * constructor starts a chain of asynchronous steps, each begun by the reply to the one before:
 * session bus, address of the accessibility bus, own connection, registration of the nodes,
 * embedding in the registry. A step that fails ends the chain. Afterwards a call or property read
 * has its node name resolved to a target, is bundled as an Asked and is routed by interface; a
 * null answer becomes a D-Bus error. In the other direction, frame_drawn compares each frame with
 * the state last told and sends the differences.
 */
#include "gui/gtk/atspi.h"

#include "gui/gtk/application.h"
#include "gui/gtk/atspi/accessible.h"
#include "gui/gtk/atspi/action.h"
#include "gui/gtk/atspi/application.h"
#include "gui/gtk/atspi/asked.h"
#include "gui/gtk/atspi/component.h"
#include "gui/gtk/atspi/dispatch.h"
#include "gui/gtk/atspi/editable_text.h"
#include "gui/gtk/atspi/events.h"
#include "gui/gtk/atspi/interfaces.h"
#include "gui/gtk/atspi/menus.h"
#include "gui/gtk/atspi/table.h"
#include "gui/gtk/atspi/target.h"
#include "gui/gtk/atspi/text.h"
#include "gui/gtk/atspi/value.h"

#include <cmath>
#include <utility>
#include <vector>

namespace gui::gtk {

namespace {

// Reported by property and call when a node name leads to no target; ownership passes to the
// caller through the `error` they fill.
GError* unknown_object() {
    return g_error_new_literal(G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT, "the object is no longer drawn");
}

// The end of a call whose reply the bridge takes with `take`. A call that failed tells
// nothing: with no accessibility bus on this session there is nothing to publish, and a
// registry that did not take the embedding leaves the bridge as it was.
template<void (AtspiBridge::*take)(GVariant*)>
void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (!reply) {
        g_clear_error(&error);
        return;
    }
    (static_cast<AtspiBridge*>(data)->*take)(reply);
    // The handlers read the reply through borrowed strings (`&s`, `&o`) that end with it, which is
    // why embedded copies them into members.
    g_variant_unref(reply);
}

// `data` is touched only after the result proves good: once the destructor has cancelled, the
// callback still arrives, but with an error, and the bridge may be gone by then.
void on_session(GObject*, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GDBusConnection* session = g_bus_get_finish(result, &error);
    if (!session) {
        g_clear_error(&error);
        return;
    }
    auto* bridge = static_cast<AtspiBridge*>(data);
    g_dbus_connection_call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                           G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 5000, bridge->cancellable, on_reply<&AtspiBridge::bus_address>, data);
    // The pending call holds its own reference to the connection, so this one can go at once.
    g_object_unref(session);
}

void on_connected(GObject*, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_finish(result, &error);
    if (!bus) {
        g_clear_error(&error);
        return;
    }
    // Hands over the only reference taken here; the bridge keeps it in `bus` and releases it in
    // its destructor.
    static_cast<AtspiBridge*>(data)->connected(bus);
}

// The property's value, or nothing when the node has no such property.
GVariant* property_of(atspi::Asked const& p, std::string const& iface) {
    // Menu records go first because they have no AccessibleObject: the branches below would read
    // them as windows or objects.
    if (p.t.kind == atspi::Target::Kind::Menus)
        return atspi::menu_property(p, iface);
    if (iface == "org.a11y.atspi.Accessible")
        return atspi::accessible_property(p);
    if (iface == "org.a11y.atspi.Application")
        return atspi::application_property(p);
    // The root and the windows end here, so the branches below may dereference `p.o` freely.
    if (!p.o)
        return nullptr;
    if (iface == "org.a11y.atspi.Action" && p.name == "NActions")
        return g_variant_new_int32(p.o->clickable ? 1 : 0);
    if (iface == "org.a11y.atspi.Text")
        return atspi::text_property(*p.o, p.name);
    if (iface == "org.a11y.atspi.Value")
        return atspi::value_property(*p.o, p.name);
    if (iface == "org.a11y.atspi.Table" && p.o->info.role == Role::Table)
        return atspi::table_property(p);
    return nullptr;
}

// The root's, a window's or an object's answer; the interfaces past Component only an
// object has.
GVariant* object_answer(atspi::Asked const& a, std::string const& iface) {
    if (iface == "org.a11y.atspi.Accessible")
        return atspi::accessible_answer(a);
    if (iface == "org.a11y.atspi.Application")
        return atspi::application_answer(a);
    if (iface == "org.a11y.atspi.Component")
        return atspi::component_answer(a);
    if (!a.o)
        return nullptr;
    if (iface == "org.a11y.atspi.Action")
        return atspi::action_answer(a);
    if (iface == "org.a11y.atspi.Text")
        return atspi::text_answer(a);
    if (iface == "org.a11y.atspi.EditableText")
        return atspi::editable_text_answer(a);
    if (iface == "org.a11y.atspi.Table")
        return atspi::table_answer(a);
    return nullptr;
}

}

// Only starts the chain and returns; `bus` stays null until connected runs, so whatever uses it
// from outside the bus callbacks has to check it first.
AtspiBridge::AtspiBridge(Application& a) : application(a), answers(start_inner_context()), cancellable(g_cancellable_new()) {
    g_bus_get(G_BUS_TYPE_SESSION, cancellable, on_session, this);
}

// The order matters: cancelling stops unfinished steps from reaching the bridge, then the
// registrations that carry `this` as their user data go, then the connection closes. The inner
// context is stopped last because the registrations deliver their calls through it.
AtspiBridge::~AtspiBridge() {
    g_cancellable_cancel(cancellable);
    if (bus) {
        if (subtree)
            g_dbus_connection_unregister_subtree(bus, subtree);
        if (cache_object)
            g_dbus_connection_unregister_object(bus, cache_object);
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    g_object_unref(cancellable);
    stop_inner_context(answers);
}

void AtspiBridge::bus_address(GVariant* reply) {
    char const* address = nullptr;
    g_variant_get(reply, "(&s)", &address);
    if (!address || !*address)
        return;
    // The message-bus flag makes GLib say Hello on the new connection, which is what gives it the
    // unique name that Embed and every reference carry.
    g_dbus_connection_new_for_address(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable, on_connected, this);
}

void AtspiBridge::connected(GDBusConnection* connection) {
    bus = connection;
    // GLib delivers calls on the context that is the thread's default at registration. Pushing the
    // inner context here ties the subtree and the cache object to it; popping it before Embed lets
    // that reply come through the ordinary loop.
    g_main_context_push_thread_default(answers.context);
    // The flag lets a call reach a node without enumerate having listed it, so property and call
    // must themselves cope with names that no longer lead anywhere.
    subtree = g_dbus_connection_register_subtree(bus, atspi::base_path, atspi::subtree_vtable(),
                                                 G_DBUS_SUBTREE_FLAGS_DISPATCH_TO_UNENUMERATED_NODES, this, nullptr,
                                                 nullptr);
    cache_object = g_dbus_connection_register_object(bus, atspi::cache_path, atspi::interface_info("org.a11y.atspi.Cache"),
                                                     atspi::object_vtable(), this, nullptr, nullptr);
    g_main_context_pop_thread_default(answers.context);
    std::string root = atspi::object_path("root");
    // Sent after the registrations, so that the nodes can already answer when the registry learns
    // of the root and asks about it.
    g_dbus_connection_call(bus, "org.a11y.atspi.Registry", root.c_str(), "org.a11y.atspi.Socket", "Embed",
                           g_variant_new("((so))", g_dbus_connection_get_unique_name(bus), root.c_str()),
                           G_VARIANT_TYPE("((so))"), G_DBUS_CALL_FLAGS_NONE, 5000, cancellable, on_reply<&AtspiBridge::embedded>, this);
}

// What the registry returns is the desktop's own reference, which parent_of gives as the root's
// parent. Until it arrives, the members' initial values stand in for it.
void AtspiBridge::embedded(GVariant* reply) {
    char const* name = nullptr;
    char const* path = nullptr;
    g_variant_get(reply, "((&s&o))", &name, &path);
    desktop_name = name;
    desktop_path = path;
}

// Keys may hold characters that an object path forbids, so each window and key pair gets a number
// instead. The first pair asked for, say window 0 with key "save", is stored as "0/save" and
// becomes "o1"; asking again finds the entry and gives "o1" once more. Numbers only count up, so
// an old name never comes to mean another object, and `keys` leads from the number back to the
// pair.
std::string AtspiBridge::node_name(std::size_t w, std::string const& key) {
    auto full = std::to_string(w) + "/" + key;
    auto [it, added] = numbers.emplace(full, next_number);
    if (added) {
        keys[next_number] = {w, key};
        ++next_number;
    }
    return "o" + std::to_string(it->second);
}

// Naming an object here also numbers it, so enumerating can add to `numbers` and `keys`.
char** AtspiBridge::enumerate() {
    std::vector<std::string> names{"root"};
    for (std::size_t w = 0; w < application.windows.size(); ++w) {
        names.push_back(atspi::window_node(w));
        for (auto const& o : application.windows[w]->window().accessible_objects())
            names.push_back(node_name(w, o.key));
    }
    auto const& menus = atspi::menus_of(application);
    if (!menus.empty() && !application.windows.empty()) {
        // An index of -1 means the level above: (-1, -1) is the menu bar, (2, -1) the third menu
        // and (2, 0) that menu's first item.
        names.push_back(atspi::menu_node(-1, -1));
        for (std::size_t m = 0; m < menus.size(); ++m) {
            names.push_back(atspi::menu_node(static_cast<int>(m), -1));
            for (std::size_t i = 0; i < atspi::items_of(menus[m]).size(); ++i)
                names.push_back(atspi::menu_node(static_cast<int>(m), static_cast<int>(i)));
        }
    }
    // GLib takes over the array and frees each string, hence the copies; the extra zeroed slot is
    // the terminating null.
    auto** out = g_new0(char*, names.size() + 1);
    for (std::size_t i = 0; i < names.size(); ++i)
        out[i] = g_strdup(names[i].c_str());
    return out;
}

// The result is null-terminated and each entry carries a reference of its own, since GLib releases
// both the array and the entries.
GDBusInterfaceInfo** AtspiBridge::introspect(std::string const& node) {
    auto list = atspi::interfaces_of(atspi::target_of(*this, node));
    auto** out = g_new0(GDBusInterfaceInfo*, list.size() + 1);
    for (std::size_t i = 0; i < list.size(); ++i)
        out[i] = g_dbus_interface_info_ref(list[i]);
    return out;
}

GVariant* AtspiBridge::property(std::string const& node, std::string const& iface, std::string const& name,
                                GError** error) {
    auto t = atspi::target_of(*this, node);
    if (t.kind == atspi::Target::Kind::None) {
        *error = unknown_object();
        return nullptr;
    }
    // Asked holds references to `t` and the name, so it must not outlive this call.
    atspi::Asked const asked{*this, t, atspi::object_of(t), name, nullptr, g_dbus_connection_get_unique_name(bus)};
    if (auto* found = property_of(asked, iface))
        return found;
    *error = g_error_new(G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name.c_str());
    return nullptr;
}

GVariant* AtspiBridge::call(std::string const& node, std::string const& iface, std::string const& method,
                            GVariant* args, GError** error) {
    // Answered before the lookup, since the cache is a registered object of its own and not a node
    // of the tree. The reply is an empty list of typed records, whichever method was called.
    if (node == "cache")
        return g_variant_new_parsed("(@a((so)(so)(so)iiassusau) [],)");
    auto t = atspi::target_of(*this, node);
    if (t.kind == atspi::Target::Kind::None) {
        *error = unknown_object();
        return nullptr;
    }
    atspi::Asked const asked{*this, t, atspi::object_of(t), method, args, g_dbus_connection_get_unique_name(bus)};
    // Questions about place in the tree are answered alike for menu records and objects, so they
    // are tried first; null means the method is one that the kinds answer separately.
    GVariant* reply = iface == "org.a11y.atspi.Accessible" ? atspi::tree_answer(asked) : nullptr;
    if (!reply)
        reply = t.kind == atspi::Target::Kind::Menus ? atspi::menu_answer(asked, iface) : object_answer(asked, iface);
    if (!reply)
        *error = g_error_new(G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s.%s", iface.c_str(), method.c_str());
    return reply;
}

// NaN and the infinities are refused before they reach the window. The target is resolved afresh,
// so a name whose object is gone gives false instead of an outdated index.
bool AtspiBridge::set_value(std::string const& node, double value) {
    auto t = atspi::target_of(*this, node);
    if (t.kind != atspi::Target::Kind::Object || !std::isfinite(value))
        return false;
    bool ok = t.host->window().set_accessible_value(t.objects[static_cast<std::size_t>(t.index)].key, value);
    application.pump();
    return ok;
}

void AtspiBridge::frame_drawn() {
    if (!bus || application.windows.empty())
        return;
    auto drawn = atspi::drawn_facts(*this);
    // Each tell function needs the old state beside the new, so a member is replaced only after
    // its call. tell_choices gets all of `drawn`, and therefore has to run before any part is
    // moved out.
    atspi::tell_choices(bus, choices, drawn);
    choices = std::move(drawn.choices);
    atspi::tell_texts(bus, fields, drawn.fields);
    fields = std::move(drawn.fields);
    atspi::tell_focus(bus, focused_node, drawn.focused);
    focused_node = drawn.focused;
}

}
