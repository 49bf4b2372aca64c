/*
 * Answers the Accessible interface by deriving the tree from a target's flat list of objects, in
 * which each object holds its parent's index. Property reads come through accessible_property.
 * Method calls reach tree_answer first, for menu records too, and accessible_answer only when that
 * gives null and the target is not a menu record. Children, counts and indexes are computed
 * separately but must agree, so they share the list's order and the rule that the menu bar comes
 * last in the first window.
 */
#include "gui/gtk/atspi/accessible.h"

#include "gui/gtk/application.h"
#include "gui/gtk/atspi.h"
#include "gui/gtk/atspi/asked.h"
#include "gui/gtk/atspi/interfaces.h"
#include "gui/gtk/atspi/menus.h"
#include "gui/gtk/atspi/roles.h"
#include "gui/gtk/atspi/states.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gui::gtk::atspi {

namespace {

// Its label, or for what its texts name (a button, a radio, a row) the texts drawn inside
// it. A group or a list is named by its label only: its texts are its children's names.
std::string object_name(AccessibleObject const& o) {
    // With the text "Save" inside, an unlabelled button is named "Save", and one labelled "Store"
    // is named "Store". For the roles listed here an empty label stays empty, whatever `text`
    // holds.
    switch (o.info.role) {
    case Role::TextField:
    case Role::RadioGroup:
    case Role::TabList:
    case Role::ListBox:
    case Role::Menu:
    case Role::Table:
        return o.info.label;
    default:
        return o.info.label.empty() ? o.text : o.info.label;
    }
}

// Asked by both child_nodes and child_count, so that the number reported matches the children that
// can be fetched.
bool has_menu_bar(Application& application, Target const& t) {
    return t.kind == Target::Kind::Window && t.window == 0 && !menus_of(application).empty();
}

// The node names of the target's children: the root's windows, the menu bar's menus and a
// menu's items, else the objects drawn directly inside (the main window's menu bar last).
std::vector<std::string> child_nodes(AtspiBridge& bridge, Target const& t) {
    auto& application = bridge.application;
    std::vector<std::string> children;
    if (t.kind == Target::Kind::Root) {
        for (std::size_t w = 0; w < application.windows.size(); ++w)
            children.push_back(window_node(w));
        return children;
    }
    if (t.kind == Target::Kind::Menus) {
        auto const& menus = menus_of(application);
        // A negative menu index stands for the bar and a negative item index for a whole menu; an
        // item passes both tests and has no children.
        if (t.menu < 0)
            for (std::size_t m = 0; m < menus.size(); ++m)
                children.push_back(menu_node(static_cast<int>(m), -1));
        else if (t.item < 0)
            for (std::size_t i = 0; i < items_of(menus[static_cast<std::size_t>(t.menu)]).size(); ++i)
                children.push_back(menu_node(t.menu, static_cast<int>(i)));
        return children;
    }
    // One comparison serves windows and objects, because a window target's index equals the parent
    // value of the objects drawn directly in it. Only direct children match; deeper ones are
    // reached through their own parents.
    for (auto const& c : t.objects)
        if (c.parent == t.index)
            children.push_back(bridge.node_name(t.window, c.key));
    if (has_menu_bar(application, t))
        children.push_back(menu_node(-1, -1));
    return children;
}

// Menu records are sent elsewhere by property_of and unresolved nodes are refused before it, so
// what is left after root and window is an object and `p.o` is set.
GVariant* name_of(Asked const& p) {
    if (p.t.kind == Target::Kind::Root)
        return g_variant_new_string(g_get_application_name() ? g_get_application_name() : "tallowin");
    if (p.t.kind == Target::Kind::Window) {
        char const* title = gtk_window_get_title(p.t.host->gtk_window());
        return g_variant_new_string(title ? title : "");
    }
    return g_variant_new_string(object_name(*p.o).c_str());
}

// Climbs one step: the root to the desktop the registry named, a window to the root, an object to
// its window when its parent index is negative, or else to the object at that index.
GVariant* parent_of(Asked const& p) {
    auto const& t = p.t;
    if (t.kind == Target::Kind::Root)
        return g_variant_new("(so)", p.bridge.desktop_name.c_str(), p.bridge.desktop_path.c_str());
    if (t.kind == Target::Kind::Window)
        return p.reference("root");
    if (p.o->parent < 0)
        return p.reference(window_node(t.window));
    return p.reference(p.bridge.node_name(t.window, t.objects[static_cast<std::size_t>(p.o->parent)].key));
}

// Counts without building node names, unlike child_nodes. It needs no case for menu records, whose
// properties menu_property answers.
int child_count(Asked const& p) {
    auto& application = p.bridge.application;
    if (p.t.kind == Target::Kind::Root)
        return static_cast<int>(application.windows.size());
    int count = 0;
    for (auto const& c : p.t.objects)
        count += c.parent == p.t.index;
    if (has_menu_bar(application, p.t))
        ++count;
    return count;
}

GVariant* states_of(Target const& t, AccessibleObject const* o) {
    if (t.kind == Target::Kind::Root)
        return states({});
    // A window's states are fixed except for the active one, which is read from the window at the
    // time of the question.
    if (t.kind == Target::Kind::Window)
        return t.host->window().is_active()
                   ? states({state_active, state_enabled, state_sensitive, state_showing, state_visible, state_resizable})
                   : states({state_enabled, state_sensitive, state_showing, state_visible, state_resizable});
    return object_states(*o);
}

// Counts the siblings that stand earlier in the list, which is the order child_nodes uses. With
// parents -1, 0, 0, -1, the object at 2 finds one earlier object with parent 0 and gets 1; the
// object at 3 finds one with parent -1 and also gets 1. The menu bar shifts nobody, being last.
int index_in_parent(Asked const& a) {
    auto const& t = a.t;
    if (t.kind == Target::Kind::Root)
        return -1;
    if (t.kind == Target::Kind::Window)
        return static_cast<int>(t.window);
    int index = 0;
    for (int i = 0; i < t.index; ++i)
        index += t.objects[static_cast<std::size_t>(i)].parent == a.o->parent;
    return index;
}

// `o` is null for the root and the windows, which then report the toolkit alone.
GVariant* attributes_of(AccessibleObject const* o) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{ss}"));
    g_variant_builder_add(&b, "{ss}", "toolkit", "tallowin");
    if (o && !o->id.empty())
        g_variant_builder_add(&b, "{ss}", "id", o->id.c_str());
    // Passing the builder to g_variant_new ends it and frees what it holds, so it needs no
    // clearing.
    return g_variant_new("(a{ss})", &b);
}

GVariant* interface_names(Target const& t) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
    // The same list that introspect publishes, so both ways of asking a node for its interfaces
    // agree.
    for (auto const* info : interfaces_of(t))
        g_variant_builder_add(&b, "s", info->name);
    return g_variant_new("(as)", &b);
}

}

GVariant* accessible_property(Asked const& p) {
    if (p.name == "Name")
        return name_of(p);
    if (p.name == "Description" || p.name == "Locale")
        return g_variant_new_string("");
    if (p.name == "AccessibleId")
        return g_variant_new_string(p.o ? p.o->id.c_str() : "");
    if (p.name == "Parent")
        return parent_of(p);
    if (p.name == "ChildCount")
        return g_variant_new_int32(child_count(p));
    return nullptr;
}

GVariant* tree_answer(Asked const& a) {
    if (a.name == "GetChildAtIndex") {
        int i = 0;
        g_variant_get(a.args, "(i)", &i);
        auto children = child_nodes(a.bridge, a.t);
        // The sign is tested before the cast, since -1 as a size would turn into a huge number. An
        // index outside the children gets the null reference, not an error.
        if (i < 0 || static_cast<std::size_t>(i) >= children.size())
            return reply_of(a.no_reference());
        return reply_of(a.reference(children[static_cast<std::size_t>(i)]));
    }
    if (a.name == "GetChildren") {
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE("a(so)"));
        for (auto const& c : child_nodes(a.bridge, a.t))
            g_variant_builder_add_value(&b, a.reference(c));
        return g_variant_new("(a(so))", &b);
    }
    if (a.name == "GetRelationSet")
        return g_variant_new_parsed("(@a(ua(so)) [],)");
    if (a.name == "GetApplication")
        return reply_of(a.reference("root"));
    return nullptr;
}

GVariant* accessible_answer(Asked const& a) {
    if (a.name == "GetIndexInParent")
        return g_variant_new("(i)", index_in_parent(a));
    // Only the last case reads `a.o`, which is null for the root and the windows.
    std::uint32_t role = a.t.kind == Target::Kind::Root     ? role_application
                         : a.t.kind == Target::Kind::Window ? role_frame
                                                            : role_number(*a.o);
    // Null means the method does not ask about the role, and the search goes on.
    if (auto* answer = role_answer(a.name, role))
        return answer;
    if (a.name == "GetState")
        return g_variant_new("(@au)", states_of(a.t, a.o));
    if (a.name == "GetAttributes")
        return attributes_of(a.o);
    if (a.name == "GetInterfaces")
        return interface_names(a.t);
    return nullptr;
}

}
