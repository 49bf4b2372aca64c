/*
 * Answers for the menu bar, its menus and their items, which are not among the window's own
 * objects and so get nodes, roles and states from the application's menu data. A node name is read
 * into a pair of indexes by menu_place; each answer then looks the menu and item up again from
 * those indexes. Negative indexes mean "none", which is how the bar, a menu and an item are told
 * apart throughout.
 */
#include "gui/gtk/atspi/menus.h"

#include "gui/gtk/application.h"
#include "gui/gtk/atspi.h"
#include "gui/gtk/atspi/action.h"
#include "gui/gtk/atspi/asked.h"
#include "gui/gtk/atspi/component.h"
#include "gui/gtk/atspi/roles.h"
#include "gui/gtk/atspi/states.h"
#include "gui/menu.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

namespace gui::gtk::atspi {

std::vector<Menu> const& menus_of(Application& application) { return application.app.global<MenuBar>().menus; }

// Entries that are not actions are skipped, so item indexes count actions only: with an action,
// another kind of entry and an action, item 1 is the third entry. The pointers lead into `menu`
// and last only as long as its items stay unchanged.
std::vector<MenuAction const*> items_of(Menu const& menu) {
    std::vector<MenuAction const*> out;
    for (auto const& item : menu.items)
        if (auto const* action = std::get_if<MenuAction>(&item))
            out.push_back(action);
    return out;
}

// Gives "bar", "bar_2" for menu 2 and "bar_2_0" for its first item. An item needs its menu, since
// a lone index would read back as a menu.
std::string menu_node(int menu, int item) {
    std::string n = "bar";
    if (menu >= 0)
        n += "_" + std::to_string(menu);
    if (item >= 0)
        n += "_" + std::to_string(item);
    return n;
}

std::optional<MenuPlace> menu_place(std::vector<Menu> const& menus, std::string const& node) {
    int parts[2] = {-1, -1};
    // Starts after "bar", which the caller must already have recognised. For "bar_1_2" the
    // position moves from 3 to 5 to 7, the end of the name.
    std::size_t at = 3;
    for (int& part : parts) {
        if (at >= node.size() || node[at] != '_')
            break;
        auto [end, error] = std::from_chars(node.data() + at + 1, node.data() + node.size(), part);
        if (error != std::errc())
            return std::nullopt;
        at = static_cast<std::size_t>(end - node.data());
    }
    // Leftover characters, as in "bar_1x", or an index past the present menus or items mean there
    // is no such node. Without menus there is no bar either.
    if (at != node.size() || menus.empty() || parts[0] >= static_cast<int>(menus.size()) ||
        (parts[0] >= 0 && parts[1] >= static_cast<int>(items_of(menus[static_cast<std::size_t>(parts[0])]).size())))
        return std::nullopt;
    return MenuPlace{parts[0], parts[1]};
}

namespace {

// The menu and the item a target names: no menu for the bar, no item for the bar or a menu.
std::pair<Menu const*, MenuAction const*> menu_and_item(Application& application, Target const& t) {
    auto const& menus = menus_of(application);
    auto const* menu = t.menu >= 0 ? &menus[static_cast<std::size_t>(t.menu)] : nullptr;
    // The indexes must fit the current menus, as menu_place checks. The list is a temporary, but
    // the pointer taken from it leads into the menu itself.
    auto const* item = menu && t.item >= 0 ? items_of(*menu)[static_cast<std::size_t>(t.item)] : nullptr;
    return {menu, item};
}

// Where GTK drew menu `index` of the window's menu bar, in window coordinates; nothing
// when the bar is not drawn.
std::optional<std::array<int, 4>> menu_bounds(GtkWindow* window, int index) {
    // The bar is GTK's own widget inside the window: found by its type, its menus its children.
    std::vector<GtkWidget*> todo{GTK_WIDGET(window)};
    GtkWidget* bar = nullptr;
    while (!todo.empty() && !bar) {
        auto* w = todo.back();
        todo.pop_back();
        if (std::string_view(G_OBJECT_TYPE_NAME(w)) == "GtkPopoverMenuBar")
            bar = w;
        for (auto* c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
            todo.push_back(c);
    }
    // Counts on the bar having one child for each menu, in the same order.
    int i = 0;
    for (auto* c = bar ? gtk_widget_get_first_child(bar) : nullptr; c; c = gtk_widget_get_next_sibling(c), ++i) {
        if (i != index)
            continue;
        graphene_rect_t r;
        if (!gtk_widget_compute_bounds(c, GTK_WIDGET(window), &r))
            return std::nullopt;
        return std::array<int, 4>{static_cast<int>(std::lround(r.origin.x)), static_cast<int>(std::lround(r.origin.y)),
                                  static_cast<int>(std::lround(r.size.width)), static_cast<int>(std::lround(r.size.height))};
    }
    return std::nullopt;
}

GVariant* menu_states(MenuAction const* item) {
    if (!item)
        return states({state_enabled, state_sensitive, state_showing, state_visible});
    // A disabled item stays visible but loses both enabled and sensitive.
    if (item->disabled)
        return item->checked ? states({state_visible, state_checkable, state_checked}) : states({state_visible});
    return item->checked ? states({state_enabled, state_sensitive, state_visible, state_checkable, state_checked})
                         : states({state_enabled, state_sensitive, state_visible});
}

// The menu bar, its menus and their items in the tree: after the window's own objects,
// with a role and states of their own.
GVariant* menu_accessible(Asked const& a, MenuAction const* item) {
    auto const& t = a.t;
    if (a.name == "GetIndexInParent") {
        int index = item ? t.item : t.menu >= 0 ? t.menu : 0;
        // With three parentless objects in the window, the bar has index 3.
        if (t.menu < 0)  // after the window's own objects
            for (auto const& c : t.host->window().accessible_objects())
                index += c.parent < 0;
        return g_variant_new("(i)", index);
    }
    std::uint32_t role = t.menu < 0 ? role_menu_bar : !item ? role_menu : item->checked ? role_check_menu_item : role_menu_item;
    if (auto* answer = role_answer(a.name, role))
        return answer;
    if (a.name == "GetState")
        return g_variant_new("(@au)", menu_states(item));
    if (a.name == "GetAttributes")
        return g_variant_new_parsed("(@a{ss} {'toolkit': 'tallowin'},)");
    // Has to agree with what interfaces_of lists for the same nodes.
    if (a.name == "GetInterfaces") {
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
        g_variant_builder_add(&b, "s", "org.a11y.atspi.Accessible");
        g_variant_builder_add(&b, "s", "org.a11y.atspi.Component");
        if (item)
            g_variant_builder_add(&b, "s", "org.a11y.atspi.Action");
        return g_variant_new("(as)", &b);
    }
    return nullptr;
}

// No bounds of their own but a menu's, which GTK's widget for it has.
GVariant* menu_component(Asked const& a, MenuAction const* item) {
    // The bar and the items fall back to an all-zero box, as does a menu whose widget is not
    // found.
    auto box = !item && a.t.menu >= 0 ? menu_bounds(a.t.host->gtk_window(), a.t.menu) : std::nullopt;
    if (auto* drawn = box_answer(a.name, box.value_or(std::array<int, 4>{0, 0, 0, 0}), false))
        return drawn;
    if (a.name == "GetAccessibleAtPoint")
        return reply_of(a.no_reference());
    // The Component methods left over, such as Contains and GrabFocus, all return a single
    // boolean.
    return g_variant_new("(b)", FALSE);
}

GVariant* menu_action(Asked const& a, MenuAction const& item) {
    if (auto* facts = click_action_facts(a.name))
        return facts;
    if (a.name != "DoAction")
        return nullptr;
    if (item.disabled)
        return g_variant_new("(b)", FALSE);
    // The item is copied because the choice runs later from the main loop, when the menus may have
    // been rebuilt. TRUE therefore means the choice was queued, not that it has finished. The
    // source runs once, and its destroy function frees the copy.
    auto* ask = new std::pair<Application*, MenuAction>(&a.bridge.application, item);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
            auto* chosen = static_cast<std::pair<Application*, MenuAction>*>(data);
            choose_menu_item(*chosen->first, chosen->second);
            return G_SOURCE_REMOVE;
        },
        ask, +[](gpointer data) { delete static_cast<std::pair<Application*, MenuAction>*>(data); });
    return g_variant_new("(b)", TRUE);
}

}

GVariant* menu_property(Asked const& p, std::string const& iface) {
    auto const& t = p.t;
    auto [menu, item] = menu_and_item(p.bridge.application, t);
    if (iface == "org.a11y.atspi.Accessible") {
        if (p.name == "Name")
            return g_variant_new_string(item ? item->title.c_str() : menu ? menu->title.c_str() : "");
        if (p.name == "Description" || p.name == "Locale" || p.name == "AccessibleId")
            return g_variant_new_string("");
        // An item's parent is its menu, a menu's parent is the bar, and the bar hangs below the
        // first window.
        if (p.name == "Parent")
            return p.reference(menu ? menu_node(item ? t.menu : -1, -1) : window_node(0));
        if (p.name == "ChildCount")
            return g_variant_new_int32(item ? 0
                                       : menu ? static_cast<int>(items_of(*menu).size())
                                              : static_cast<int>(menus_of(p.bridge.application).size()));
    }
    if (item && iface == "org.a11y.atspi.Action" && p.name == "NActions")
        return g_variant_new_int32(1);
    return nullptr;
}

GVariant* menu_answer(Asked const& a, std::string const& iface) {
    auto item = menu_and_item(a.bridge.application, a.t).second;
    if (iface == "org.a11y.atspi.Accessible")
        return menu_accessible(a, item);
    if (iface == "org.a11y.atspi.Component")
        return menu_component(a, item);
    if (item && iface == "org.a11y.atspi.Action")
        return menu_action(a, *item);
    return nullptr;
}

}
