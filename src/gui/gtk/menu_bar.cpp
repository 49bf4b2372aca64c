// The menu bar: menu records as a GMenuModel on the GtkApplication, one application
// action per item. The shortcut a menu shows is only a label ("accel" attribute): the
// keys themselves stay with the framework's keymap, and the window takes those
// keystrokes so GTK never fires the item a second time.
#include "gui/gtk/application.h"
#include "gui/gtk/keys.h"

#include "gui/menu.h"

#include "core/overloaded.h"
#include "core/utf8.h"

namespace gui::gtk {

namespace {

constexpr std::pair<char const*, char const*> accel_names[] = {
    {"enter", "Return"}, {"space", "space"}, {"escape", "Escape"}, {"tab", "Tab"}, {"backspace", "BackSpace"},
    {"delete", "Delete"}, {"insert", "Insert"}, {"up", "Up"}, {"down", "Down"}, {"left", "Left"}, {"right", "Right"},
    {"pageup", "Page_Up"}, {"pagedown", "Page_Down"}, {"home", "Home"}, {"end", "End"},
};

// "ctrl-shift-n" as GTK's "<Control><Shift>n"; empty when GTK cannot show it.
std::string accel_of(Keystroke const& k) {
    std::string key;
    for (auto const& [ours, gdk] : accel_names)
        if (k.key == ours)
            key = gdk;
    if (key.empty() && k.key.size() > 1 && k.key[0] == 'f')
        key = "F" + k.key.substr(1);
    if (key.empty()) {
        auto decoded = zorv_core::utf8::decode(k.key, 0);
        if (!decoded)
            return {};
        char const* name = gdk_keyval_name(gdk_unicode_to_keyval(decoded->scalar));
        if (!name)
            return {};
        key = name;
    }
    std::string out;
    if (k.modifiers.control) out += "<Control>";
    if (k.modifiers.alt) out += "<Alt>";
    if (k.modifiers.shift) out += "<Shift>";
    out += key;
    return gtk_accelerator_parse(out.c_str(), nullptr, nullptr) ? out : std::string();
}

char const* edit_keystroke(EditRole role) {
    switch (role) {
    case EditRole::Cut: return "ctrl-x";
    case EditRole::Copy: return "ctrl-c";
    case EditRole::Paste: return "ctrl-v";
    case EditRole::SelectAll: return "ctrl-a";
    default: return nullptr;
    }
}

struct Chosen {
    Application* application;
    MenuAction item;
};

void on_chosen(GSimpleAction*, GVariant*, gpointer data) {
    auto* c = static_cast<Chosen*>(data);
    choose_menu_item(*c->application, c->item);
}

}

// Cut, copy, paste and select all go to the focused element as their keystroke; every
// other item dispatches its action to the main window.
void choose_menu_item(Application& application, MenuAction const& item) {
    auto* main = application.main_window();
    if (!main)
        return;
    if (auto* keys = edit_keystroke(item.role)) {
        if (auto k = parse_keystroke(keys))
            main->window().dispatch_key_down({*k, std::nullopt, k->key, false});
    } else {
        // fails only for a window that is gone, and main was found just above
        (void)application.app.dispatch_action(main->window().id(), item.action);
    }
    application.pump();
}

void build_menu_bar(Application& a) {
    auto* actions = G_ACTION_MAP(a.gtk_app);
    for (auto const& name : a.menu_action_names)
        g_action_map_remove_action(actions, name.c_str());
    a.menu_action_names.clear();
    std::set<std::string> shown_keys;
    // One menu model for the life of the application, refilled: windows follow its changes.
    if (!a.menubar) {
        a.menubar = g_menu_new();
        gtk_application_set_menubar(a.gtk_app, G_MENU_MODEL(a.menubar));
    }
    auto* bar = a.menubar;
    g_menu_remove_all(bar);
    for (auto const& menu : a.app.global<MenuBar>().menus) {
        auto* submenu = g_menu_new();
        if (!a.frame_drawn) {
            g_menu_append_submenu(bar, menu.title.c_str(), G_MENU_MODEL(submenu));
            g_object_unref(submenu);
            continue;
        }
        auto* section = g_menu_new();
        auto close_section = [&] {
            if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0)
                g_menu_append_section(submenu, nullptr, G_MENU_MODEL(section));
            g_object_unref(section);
            section = g_menu_new();
        };
        for (auto const& item : menu.items) {
            std::visit(zorv_core::Overloaded{
                           [&](MenuSeparator const&) { close_section(); },
                           [&](MenuServices const&) {},
                           [&](MenuAction const& m) {
                               auto name = "menu-" + std::to_string(a.menu_action_names.size());
                               auto* action = m.checked ? g_simple_action_new_stateful(name.c_str(), nullptr, g_variant_new_boolean(TRUE))
                                                        : g_simple_action_new(name.c_str(), nullptr);
                               g_simple_action_set_enabled(action, !m.disabled);
                               g_signal_connect_data(action, "activate", G_CALLBACK(on_chosen), new Chosen{&a, m},
                                                     +[](gpointer data, GClosure*) { delete static_cast<Chosen*>(data); },
                                                     GConnectFlags{});
                               g_action_map_add_action(actions, G_ACTION(action));
                               g_object_unref(action);
                               a.menu_action_names.push_back(name);
                               auto* entry = g_menu_item_new(m.title.c_str(), ("app." + name).c_str());
                               if (auto k = a.app.keymap().keystroke_for(m.action)) {
                                   auto accel = accel_of(*k);
                                   if (!accel.empty()) {
                                       g_menu_item_set_attribute(entry, "accel", "s", accel.c_str());
                                       shown_keys.insert(display_keystroke(*k));
                                   }
                               }
                               g_menu_append_item(section, entry);
                               g_object_unref(entry);
                           },
                       },
                       item);
        }
        close_section();
        g_object_unref(section);
        g_menu_append_submenu(bar, menu.title.c_str(), G_MENU_MODEL(submenu));
        g_object_unref(submenu);
    }
    a.menu_keystrokes = std::move(shown_keys);
}

void Application::sync_menus() {
    // A menu bar refilled while GTK lays the window out has lost its allocation by the
    // time the frame is drawn, and GTK leaves it empty in that frame: it is refilled on
    // the loop's next turn instead, before the next layout.
    if (laying_out) {
        wake();
        return;
    }
    std::tuple<std::uint64_t, std::uint64_t, bool> state{app.global<MenuBar>().version, app.keymap().version(), frame_drawn};
    if (menus_built == state)
        return;
    menus_built = state;
    build_menu_bar(*this);
}

}
