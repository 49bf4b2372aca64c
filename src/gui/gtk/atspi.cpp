#include "gui/gtk/atspi.h"

#include "gui/gtk/application.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <tuple>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace gui::gtk {

namespace {

constexpr char const* base_path = "/org/a11y/atspi/accessible";

// The bus path of one of our nodes.
std::string object_path(std::string const& node) { return std::string(base_path) + "/" + node; }
constexpr char const* null_path = "/org/a11y/atspi/null";

constexpr char const* interfaces_xml = R"xml(<node>
<interface name="org.a11y.atspi.Accessible">
  <property name="Name" type="s" access="read"/>
  <property name="Description" type="s" access="read"/>
  <property name="Parent" type="(so)" access="read"/>
  <property name="ChildCount" type="i" access="read"/>
  <property name="Locale" type="s" access="read"/>
  <property name="AccessibleId" type="s" access="read"/>
  <method name="GetChildAtIndex"><arg direction="in" type="i"/><arg direction="out" type="(so)"/></method>
  <method name="GetChildren"><arg direction="out" type="a(so)"/></method>
  <method name="GetIndexInParent"><arg direction="out" type="i"/></method>
  <method name="GetRelationSet"><arg direction="out" type="a(ua(so))"/></method>
  <method name="GetRole"><arg direction="out" type="u"/></method>
  <method name="GetRoleName"><arg direction="out" type="s"/></method>
  <method name="GetLocalizedRoleName"><arg direction="out" type="s"/></method>
  <method name="GetState"><arg direction="out" type="au"/></method>
  <method name="GetAttributes"><arg direction="out" type="a{ss}"/></method>
  <method name="GetApplication"><arg direction="out" type="(so)"/></method>
  <method name="GetInterfaces"><arg direction="out" type="as"/></method>
</interface>
<interface name="org.a11y.atspi.Application">
  <property name="ToolkitName" type="s" access="read"/>
  <property name="Version" type="s" access="read"/>
  <property name="AtspiVersion" type="s" access="read"/>
  <property name="Id" type="i" access="readwrite"/>
  <method name="GetLocale"><arg direction="in" type="u"/><arg direction="out" type="s"/></method>
  <method name="GetApplicationBusAddress"><arg direction="out" type="s"/></method>
</interface>
<interface name="org.a11y.atspi.Component">
  <method name="Contains"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="b"/></method>
  <method name="GetAccessibleAtPoint"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="(so)"/></method>
  <method name="GetExtents"><arg direction="in" type="u"/><arg direction="out" type="(iiii)"/></method>
  <method name="GetPosition"><arg direction="in" type="u"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetSize"><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetLayer"><arg direction="out" type="u"/></method>
  <method name="GetMDIZOrder"><arg direction="out" type="n"/></method>
  <method name="GrabFocus"><arg direction="out" type="b"/></method>
  <method name="GetAlpha"><arg direction="out" type="d"/></method>
  <method name="SetExtents"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="b"/></method>
  <method name="SetPosition"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="b"/></method>
  <method name="SetSize"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="ScrollTo"><arg direction="in" type="u"/><arg direction="out" type="b"/></method>
  <method name="ScrollToPoint"><arg direction="in" type="u"/><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
</interface>
<interface name="org.a11y.atspi.Action">
  <property name="NActions" type="i" access="read"/>
  <method name="GetDescription"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetName"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetLocalizedName"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetKeyBinding"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetActions"><arg direction="out" type="a(sss)"/></method>
  <method name="DoAction"><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
</interface>
<interface name="org.a11y.atspi.Text">
  <property name="CharacterCount" type="i" access="read"/>
  <property name="CaretOffset" type="i" access="read"/>
  <method name="GetStringAtOffset"><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="s"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetText"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="SetCaretOffset"><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="GetTextBeforeOffset"><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="s"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetTextAtOffset"><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="s"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetTextAfterOffset"><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="s"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetCharacterAtOffset"><arg direction="in" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetAttributeValue"><arg direction="in" type="i"/><arg direction="in" type="s"/><arg direction="out" type="s"/></method>
  <method name="GetAttributes"><arg direction="in" type="i"/><arg direction="out" type="a{ss}"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetDefaultAttributes"><arg direction="out" type="a{ss}"/></method>
  <method name="GetCharacterExtents"><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="i"/><arg direction="out" type="i"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetOffsetAtPoint"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="i"/></method>
  <method name="GetNSelections"><arg direction="out" type="i"/></method>
  <method name="GetSelection"><arg direction="in" type="i"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="AddSelection"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="RemoveSelection"><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="SetSelection"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="GetRangeExtents"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="i"/><arg direction="out" type="i"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetAttributeRun"><arg direction="in" type="i"/><arg direction="in" type="b"/><arg direction="out" type="a{ss}"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetDefaultAttributeSet"><arg direction="out" type="a{ss}"/></method>
</interface>
<interface name="org.a11y.atspi.EditableText">
  <method name="SetTextContents"><arg direction="in" type="s"/><arg direction="out" type="b"/></method>
  <method name="InsertText"><arg direction="in" type="i"/><arg direction="in" type="s"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="DeleteText"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="CopyText"><arg direction="in" type="i"/><arg direction="in" type="i"/></method>
  <method name="CutText"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="PasteText"><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
</interface>
<interface name="org.a11y.atspi.Value">
  <property name="MinimumValue" type="d" access="read"/>
  <property name="MaximumValue" type="d" access="read"/>
  <property name="MinimumIncrement" type="d" access="read"/>
  <property name="CurrentValue" type="d" access="readwrite"/>
  <property name="Text" type="s" access="read"/>
</interface>
<interface name="org.a11y.atspi.Table">
  <property name="NRows" type="i" access="read"/>
  <property name="NColumns" type="i" access="read"/>
  <property name="Caption" type="(so)" access="read"/>
  <property name="Summary" type="(so)" access="read"/>
  <property name="NSelectedRows" type="i" access="read"/>
  <property name="NSelectedColumns" type="i" access="read"/>
  <method name="GetAccessibleAt"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="(so)"/></method>
  <method name="GetIndexAt"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetRowAtIndex"><arg direction="in" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetColumnAtIndex"><arg direction="in" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetRowDescription"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetColumnDescription"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetRowExtentAt"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetColumnExtentAt"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetRowHeader"><arg direction="in" type="i"/><arg direction="out" type="(so)"/></method>
  <method name="GetColumnHeader"><arg direction="in" type="i"/><arg direction="out" type="(so)"/></method>
  <method name="GetSelectedRows"><arg direction="out" type="ai"/></method>
  <method name="GetSelectedColumns"><arg direction="out" type="ai"/></method>
  <method name="IsRowSelected"><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="IsColumnSelected"><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="IsSelected"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
</interface>
<interface name="org.a11y.atspi.Cache">
  <method name="GetItems"><arg direction="out" type="a((so)(so)(so)iiassusau)"/></method>
</interface>
</node>)xml";

GDBusNodeInfo* interface_infos() {
    static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(interfaces_xml, nullptr);
    return info;
}

GDBusInterfaceInfo* interface(char const* name) {
    return g_dbus_node_info_lookup_interface(interface_infos(), name);
}

// AT-SPI's role numbers (AtspiRole).
enum : std::uint32_t {
    role_application = 75, role_frame = 23, role_push_button = 43, role_check_box = 7, role_toggle_button = 62,
    role_menu = 33, role_menu_item = 35, role_check_menu_item = 8, role_dialog = 16, role_text = 61, role_table = 55,
    role_table_row = 90, role_table_cell = 56, role_page_tab_list = 38, role_page_tab = 37, role_radio_button = 44,
    role_combo_box = 11, role_list_box = 98, role_list_item = 32, role_slider = 51, role_color_chooser = 9,
    role_grouping = 99, role_menu_bar = 34, role_heading = 83, role_label = 29, role_column_header = 10, role_panel = 39
};

// AT-SPI's state numbers (AtspiStateType).
enum : unsigned {
    state_active = 1, state_checked = 4, state_editable = 7, state_enabled = 8, state_expandable = 9,
    state_expanded = 10, state_focusable = 11, state_focused = 12, state_resizable = 21, state_selectable = 22,
    state_selected = 23, state_sensitive = 24, state_showing = 25, state_single_line = 26, state_visible = 30,
    state_checkable = 41, state_has_popup = 42
};

std::uint32_t role_number(AccessibleObject const& o) {
    switch (o.info.role) {
    case Role::Button: return role_push_button;
    case Role::Checkbox: return role_check_box;
    case Role::Switch: return role_toggle_button;
    case Role::Menu: return role_menu;
    case Role::MenuItem: return o.info.checked ? role_check_menu_item : role_menu_item;
    case Role::Dialog: return role_dialog;
    case Role::TextField: return role_text;
    case Role::Table: return role_table;
    case Role::Row: return role_table_row;
    case Role::Cell: return role_table_cell;
    case Role::TabList: return role_page_tab_list;
    case Role::Tab: return role_page_tab;
    case Role::RadioGroup: return role_grouping;
    case Role::Radio: return role_radio_button;
    case Role::ComboBox: return role_combo_box;
    case Role::ListBox: return role_list_box;
    case Role::Option: return role_list_item;
    case Role::Slider: return role_slider;
    case Role::ColorWell: return role_color_chooser;
    case Role::Heading: return role_heading;
    case Role::Label: return role_label;
    case Role::ColumnHeader: return role_column_header;
    case Role::Panel: return role_panel;
    }
    return role_push_button;
}

char const* role_name(std::uint32_t role) {
    switch (role) {
    case role_application: return "application";
    case role_frame: return "frame";
    case role_push_button: return "push button";
    case role_check_box: return "check box";
    case role_toggle_button: return "toggle button";
    case role_menu: return "menu";
    case role_menu_bar: return "menu bar";
    case role_heading: return "heading";
    case role_label: return "label";
    case role_menu_item: return "menu item";
    case role_check_menu_item: return "check menu item";
    case role_dialog: return "dialog";
    case role_text: return "text";
    case role_table: return "table";
    case role_table_row: return "table row";
    case role_table_cell: return "table cell";
    case role_column_header: return "column header";
    case role_panel: return "panel";
    case role_page_tab_list: return "page tab list";
    case role_page_tab: return "page tab";
    case role_grouping: return "grouping";
    case role_radio_button: return "radio button";
    case role_combo_box: return "combo box";
    case role_list_box: return "list box";
    case role_list_item: return "list item";
    case role_slider: return "slider";
    case role_color_chooser: return "color chooser";
    }
    return "unknown";
}

// A state set as AT-SPI sends it: two 32-bit words of bits.
GVariant* states(std::span<unsigned const> on) {
    std::uint32_t words[2] = {0, 0};
    for (unsigned s : on)
        words[s / 32] |= 1u << (s % 32);
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("au"));
    g_variant_builder_add(&b, "u", words[0]);
    g_variant_builder_add(&b, "u", words[1]);
    return g_variant_builder_end(&b);
}

GVariant* states(std::initializer_list<unsigned> on) { return states(std::span(on.begin(), on.size())); }

GVariant* object_states(AccessibleObject const& o) {
    std::vector<unsigned> on{state_visible};
    if (o.shown)
        on.push_back(state_showing);
    if (!o.info.disabled) {
        on.push_back(state_enabled);
        on.push_back(state_sensitive);
    }
    if (o.focusable)
        on.push_back(state_focusable);
    if (o.focused)
        on.push_back(state_focused);
    if (o.info.checked) {
        on.push_back(state_checkable);
        if (*o.info.checked)
            on.push_back(state_checked);
    }
    if (o.info.expanded) {
        on.push_back(state_expandable);
        if (*o.info.expanded)
            on.push_back(state_expanded);
    }
    auto role = o.info.role;
    if (role == Role::Tab || role == Role::Option || role == Role::Radio || role == Role::Row)
        on.push_back(state_selectable);
    if (o.info.selected)
        on.push_back(state_selected);
    if (role == Role::ComboBox || role == Role::ColorWell)
        on.push_back(state_has_popup);
    if (role == Role::TextField) {
        on.push_back(state_single_line);
        if (!o.info.disabled)
            on.push_back(state_editable);
    }
    return states(on);
}

// Its label, or for what its texts name (a button, a radio, a row) the texts drawn inside
// it. A group or a list is named by its label only: its texts are its children's names.
std::string object_name(AccessibleObject const& o) {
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

// What the object's Text interface reads: a field's text, or the value a combo box or a
// colour well shows (the chosen label, the hex code). Other objects have none.
std::optional<std::string> text_of(AccessibleObject const& o) {
    if (o.info.role == Role::TextField)
        return o.text;
    if (o.info.role == Role::ComboBox || o.info.role == Role::ColorWell)
        return o.info.value.value_or("");
    return std::nullopt;
}

// The number a value text starts with ("12 px" is 12); none without one.
std::optional<double> leading_number(std::string const& text) {
    double v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc())
        return std::nullopt;
    return v;
}

// The byte range of characters [start, end) of a UTF-8 text; end < 0 is the text's end.
std::string characters(std::string const& text, int start, int end) {
    auto count = static_cast<int>(g_utf8_strlen(text.c_str(), -1));
    start = std::clamp(start, 0, count);
    end = end < 0 ? count : std::clamp(end, start, count);
    auto const* from = g_utf8_offset_to_pointer(text.c_str(), start);
    auto const* to = g_utf8_offset_to_pointer(text.c_str(), end);
    return std::string(from, to);
}

GError* unknown_object() {
    return g_error_new_literal(G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT, "the object is no longer drawn");
}

// What one node name points at in the current frames.
struct Target {
    enum class Kind { None, Root, Window, Object, Menus } kind = Kind::None;
    std::size_t window = 0;
    HostWindow* host = nullptr;
    std::vector<AccessibleObject> objects;  // the window's, for Window and Object
    int index = -1;                         // the object's, for Object
    int menu = -1, item = -1;               // for Menus: the bar (-1), a menu, an item of it
};

// The object a target names, or none for the root, a window or the menus.
AccessibleObject const* object_of(Target const& t) {
    return t.kind == Target::Kind::Object ? &t.objects[static_cast<std::size_t>(t.index)] : nullptr;
}

// The menu bar's records: GTK's own accessible objects are off, so the bar, its menus and
// their items are published here, under the main window. Node names: "bar", "bar_M" for
// menu M, "bar_M_I" for its item I (separators left out).
std::vector<Menu> const& menus_of(Application& application) { return application.app.global<MenuBar>().menus; }

std::vector<MenuAction const*> items_of(Menu const& menu) {
    std::vector<MenuAction const*> out;
    for (auto const& item : menu.items)
        if (auto const* action = std::get_if<MenuAction>(&item))
            out.push_back(action);
    return out;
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

std::string menu_node(int menu, int item) {
    std::string n = "bar";
    if (menu >= 0)
        n += "_" + std::to_string(menu);
    if (item >= 0)
        n += "_" + std::to_string(item);
    return n;
}

// The node name of an object path: what follows the base path and its slash ("" for others).
std::string node_of(std::string const& path) {
    return path.size() > std::strlen(base_path) ? path.substr(std::strlen(base_path) + 1) : "";
}

void method_call(GDBusConnection*, char const*, char const*, char const* interface_name, char const* method,
                 GVariant* args, GDBusMethodInvocation* invocation, gpointer data) {
    auto* bridge = static_cast<AtspiBridge*>(data);
    char const* path = g_dbus_method_invocation_get_object_path(invocation);
    std::string node = std::string(path) == "/org/a11y/atspi/cache" ? "cache" : node_of(path);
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
    return static_cast<AtspiBridge*>(data)->introspect(node ? node : "");
}

GDBusInterfaceVTable const* subtree_dispatch(GDBusConnection*, char const*, char const*, char const*, char const*,
                                             gpointer* user_data, gpointer data) {
    *user_data = data;
    return &vtable;
}

GDBusSubtreeVTable const subtree_vtable{subtree_enumerate, subtree_introspect, subtree_dispatch, {}};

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
    g_variant_unref(reply);
}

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
    g_object_unref(session);
}

void on_connected(GObject*, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_finish(result, &error);
    if (!bus) {
        g_clear_error(&error);
        return;
    }
    static_cast<AtspiBridge*>(data)->connected(bus);
}

}

AtspiBridge::AtspiBridge(Application& a) : application(a), answers(start_inner_context()), cancellable(g_cancellable_new()) {
    g_bus_get(G_BUS_TYPE_SESSION, cancellable, on_session, this);
}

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
    g_dbus_connection_new_for_address(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable, on_connected, this);
}

void AtspiBridge::connected(GDBusConnection* connection) {
    bus = connection;
    g_main_context_push_thread_default(answers.context);
    subtree = g_dbus_connection_register_subtree(bus, base_path, &subtree_vtable,
                                                 G_DBUS_SUBTREE_FLAGS_DISPATCH_TO_UNENUMERATED_NODES, this, nullptr,
                                                 nullptr);
    cache_object = g_dbus_connection_register_object(bus, "/org/a11y/atspi/cache", interface("org.a11y.atspi.Cache"),
                                                     &vtable, this, nullptr, nullptr);
    g_main_context_pop_thread_default(answers.context);
    std::string root = std::string(base_path) + "/root";
    g_dbus_connection_call(bus, "org.a11y.atspi.Registry", root.c_str(), "org.a11y.atspi.Socket", "Embed",
                           g_variant_new("((so))", g_dbus_connection_get_unique_name(bus), root.c_str()),
                           G_VARIANT_TYPE("((so))"), G_DBUS_CALL_FLAGS_NONE, 5000, cancellable, on_reply<&AtspiBridge::embedded>, this);
}

void AtspiBridge::embedded(GVariant* reply) {
    char const* name = nullptr;
    char const* path = nullptr;
    g_variant_get(reply, "((&s&o))", &name, &path);
    desktop_name = name;
    desktop_path = path;
}

std::string AtspiBridge::node_name(std::size_t w, std::string const& key) {
    auto full = std::to_string(w) + "/" + key;
    auto [it, added] = numbers.emplace(full, next_number);
    if (added) {
        keys[next_number] = {w, key};
        ++next_number;
    }
    return "o" + std::to_string(it->second);
}

namespace {

// What the one "click" action every object offers says of itself, or null for the
// methods that act (DoAction), which each kind of object answers in its own way.
GVariant* click_action_facts(std::string const& method) {
    if (method == "GetActions")
        return g_variant_new_parsed("([('click', '', '')],)");
    if (method == "GetName" || method == "GetLocalizedName")
        return g_variant_new("(s)", "click");
    if (method == "GetDescription" || method == "GetKeyBinding")
        return g_variant_new("(s)", "");
    return nullptr;
}

Target target_of(Application& application, AtspiBridge& bridge, std::string const& node) {
    Target t;
    if (node == "root") {
        t.kind = Target::Kind::Root;
        return t;
    }
    auto window_objects = [&](std::size_t w) {
        t.window = w;
        t.host = application.windows[w].get();
        t.objects = t.host->window().accessible_objects();
    };
    if (node.rfind("bar", 0) == 0 && !application.windows.empty()) {
        int parts[2] = {-1, -1};
        std::size_t at = 3;
        for (int& part : parts) {
            if (at >= node.size() || node[at] != '_')
                break;
            auto [end, error] = std::from_chars(node.data() + at + 1, node.data() + node.size(), part);
            if (error != std::errc())
                return t;
            at = static_cast<std::size_t>(end - node.data());
        }
        auto const& menus = menus_of(application);
        if (at != node.size() || menus.empty() || parts[0] >= static_cast<int>(menus.size()) ||
            (parts[0] >= 0 && parts[1] >= static_cast<int>(items_of(menus[static_cast<std::size_t>(parts[0])]).size())))
            return t;
        t.kind = Target::Kind::Menus;
        t.host = application.windows.front().get();
        t.menu = parts[0];
        t.item = parts[1];
        return t;
    }
    if (node.size() > 1 && node[0] == 'w') {
        std::size_t w = 0;
        std::from_chars(node.data() + 1, node.data() + node.size(), w);
        if (w < application.windows.size()) {
            t.kind = Target::Kind::Window;
            window_objects(w);
        }
        return t;
    }
    if (node.size() > 1 && node[0] == 'o') {
        std::uint64_t number = 0;
        std::from_chars(node.data() + 1, node.data() + node.size(), number);
        auto it = bridge.keys.find(number);
        if (it == bridge.keys.end() || it->second.first >= application.windows.size())
            return t;
        window_objects(it->second.first);
        for (std::size_t i = 0; i < t.objects.size(); ++i)
            if (t.objects[i].key == it->second.second) {
                t.kind = Target::Kind::Object;
                t.index = static_cast<int>(i);
            }
    }
    return t;
}

}

char** AtspiBridge::enumerate() {
    std::vector<std::string> names{"root"};
    for (std::size_t w = 0; w < application.windows.size(); ++w) {
        names.push_back("w" + std::to_string(w));
        for (auto const& o : application.windows[w]->window().accessible_objects())
            names.push_back(node_name(w, o.key));
    }
    auto const& menus = menus_of(application);
    if (!menus.empty() && !application.windows.empty()) {
        names.push_back(menu_node(-1, -1));
        for (std::size_t m = 0; m < menus.size(); ++m) {
            names.push_back(menu_node(static_cast<int>(m), -1));
            for (std::size_t i = 0; i < items_of(menus[m]).size(); ++i)
                names.push_back(menu_node(static_cast<int>(m), static_cast<int>(i)));
        }
    }
    auto** out = g_new0(char*, names.size() + 1);
    for (std::size_t i = 0; i < names.size(); ++i)
        out[i] = g_strdup(names[i].c_str());
    return out;
}

GDBusInterfaceInfo** AtspiBridge::introspect(std::string const& node) {
    std::vector<GDBusInterfaceInfo*> list{interface("org.a11y.atspi.Accessible")};
    auto t = target_of(application, *this, node);
    if (t.kind == Target::Kind::Root)
        list.push_back(interface("org.a11y.atspi.Application"));
    if (t.kind == Target::Kind::Window || t.kind == Target::Kind::Object || t.kind == Target::Kind::Menus)
        list.push_back(interface("org.a11y.atspi.Component"));
    if (t.kind == Target::Kind::Menus && t.item >= 0)
        list.push_back(interface("org.a11y.atspi.Action"));
    if (t.kind == Target::Kind::Object) {
        auto const& o = t.objects[static_cast<std::size_t>(t.index)];
        if (o.clickable)
            list.push_back(interface("org.a11y.atspi.Action"));
        if (text_of(o))
            list.push_back(interface("org.a11y.atspi.Text"));
        if (o.info.role == Role::TextField && !o.info.disabled)
            list.push_back(interface("org.a11y.atspi.EditableText"));
        if (o.info.role == Role::Slider)
            list.push_back(interface("org.a11y.atspi.Value"));
        if (o.info.role == Role::Table)
            list.push_back(interface("org.a11y.atspi.Table"));
    }
    auto** out = g_new0(GDBusInterfaceInfo*, list.size() + 1);
    for (std::size_t i = 0; i < list.size(); ++i)
        out[i] = g_dbus_interface_info_ref(list[i]);
    return out;
}

namespace {

// One property asked of one node; each reader below answers nothing for a name it does
// not know.
struct PropertyAsked {
    AtspiBridge& bridge;
    Target const& t;
    AccessibleObject const* o;  // the object, for an Object target
    std::string const& name;

    GVariant* reference(std::string const& node) const {
        return g_variant_new("(so)", g_dbus_connection_get_unique_name(bridge.bus), object_path(node).c_str());
    }
};

GVariant* menu_property(PropertyAsked const& p, std::string const& iface) {
    auto const& t = p.t;
    auto const& menus = menus_of(p.bridge.application);
    auto const* menu = t.menu >= 0 ? &menus[static_cast<std::size_t>(t.menu)] : nullptr;
    auto const* item = menu && t.item >= 0 ? items_of(*menu)[static_cast<std::size_t>(t.item)] : nullptr;
    if (iface == "org.a11y.atspi.Accessible") {
        if (p.name == "Name")
            return g_variant_new_string(item ? item->title.c_str() : menu ? menu->title.c_str() : "");
        if (p.name == "Description" || p.name == "Locale" || p.name == "AccessibleId")
            return g_variant_new_string("");
        if (p.name == "Parent")
            return p.reference(menu ? menu_node(item ? t.menu : -1, -1) : "w0");
        if (p.name == "ChildCount")
            return g_variant_new_int32(item ? 0 : menu ? static_cast<int>(items_of(*menu).size()) : static_cast<int>(menus.size()));
    }
    if (item && iface == "org.a11y.atspi.Action" && p.name == "NActions")
        return g_variant_new_int32(1);
    return nullptr;
}

GVariant* accessible_property(PropertyAsked const& p) {
    auto const& t = p.t;
    auto const* o = p.o;
    auto& application = p.bridge.application;
    if (p.name == "Name") {
        if (t.kind == Target::Kind::Root)
            return g_variant_new_string(g_get_application_name() ? g_get_application_name() : "tallowin");
        if (t.kind == Target::Kind::Window) {
            char const* title = gtk_window_get_title(t.host->gtk_window());
            return g_variant_new_string(title ? title : "");
        }
        return g_variant_new_string(object_name(*o).c_str());
    }
    if (p.name == "Description" || p.name == "Locale")
        return g_variant_new_string("");
    if (p.name == "AccessibleId")
        return g_variant_new_string(o ? o->id.c_str() : "");
    if (p.name == "Parent") {
        if (t.kind == Target::Kind::Root)
            return g_variant_new("(so)", p.bridge.desktop_name.c_str(), p.bridge.desktop_path.c_str());
        if (t.kind == Target::Kind::Window || o->parent < 0)
            return p.reference(t.kind == Target::Kind::Window ? "root" : "w" + std::to_string(t.window));
        return p.reference(p.bridge.node_name(t.window, t.objects[static_cast<std::size_t>(o->parent)].key));
    }
    if (p.name == "ChildCount") {
        if (t.kind == Target::Kind::Root)
            return g_variant_new_int32(static_cast<int>(application.windows.size()));
        int count = 0;
        for (auto const& c : t.objects)
            count += c.parent == t.index;
        if (t.kind == Target::Kind::Window && t.window == 0 && !menus_of(application).empty())
            ++count;  // the menu bar
        return g_variant_new_int32(count);
    }
    return nullptr;
}

GVariant* application_property(PropertyAsked const& p) {
    if (p.name == "ToolkitName")
        return g_variant_new_string("tallowin");
    if (p.name == "Version")
        return g_variant_new_string("1");
    if (p.name == "AtspiVersion")
        return g_variant_new_string("2.1");
    if (p.name == "Id")
        return g_variant_new_int32(p.bridge.app_id);
    return nullptr;
}

GVariant* text_property(AccessibleObject const& o, std::string const& name) {
    if (name == "CharacterCount")
        return g_variant_new_int32(static_cast<int>(g_utf8_strlen(text_of(o).value_or("").c_str(), -1)));
    if (name == "CaretOffset")
        return g_variant_new_int32(o.caret ? static_cast<int>(*o.caret) : -1);
    return nullptr;
}

GVariant* value_property(AccessibleObject const& o, std::string const& name) {
    // The recorded number and its bounds; a value text alone gives its number for all three.
    double shown = leading_number(o.info.value.value_or("")).value_or(0);
    auto number = o.info.number.value_or(AccessibleNumber{shown, shown, shown, 0});
    if (name == "CurrentValue")
        return g_variant_new_double(number.current);
    if (name == "MinimumValue")
        return g_variant_new_double(number.minimum);
    if (name == "MaximumValue")
        return g_variant_new_double(number.maximum);
    if (name == "MinimumIncrement")
        return g_variant_new_double(number.step);
    if (name == "Text")
        return g_variant_new_string(o.info.value.value_or("").c_str());
    return nullptr;
}

// A table's parts among the window's objects: its column headers in order, and its rows
// as built (those out of view are not), each by its place among all the rows.
struct TableParts {
    std::vector<int> headers;
    std::map<std::size_t, int> rows;
};

bool inside_object(std::vector<AccessibleObject> const& objects, int o, int ancestor) {
    for (int at = objects[static_cast<std::size_t>(o)].parent; at >= 0; at = objects[static_cast<std::size_t>(at)].parent)
        if (at == ancestor)
            return true;
    return false;
}

TableParts table_parts(std::vector<AccessibleObject> const& objects, int table) {
    TableParts parts;
    for (int i = table + 1; i < static_cast<int>(objects.size()); ++i) {
        auto const& o = objects[static_cast<std::size_t>(i)];
        if (!inside_object(objects, i, table))
            continue;
        if (o.info.role == Role::ColumnHeader)
            parts.headers.push_back(i);
        else if (o.info.role == Role::Row && o.info.row)
            parts.rows[*o.info.row] = i;
    }
    return parts;
}

// The cell in the given column of a built row; -1 when there is none.
int cell_of(std::vector<AccessibleObject> const& objects, int row, int column) {
    int n = 0;
    for (int i = row + 1; i < static_cast<int>(objects.size()); ++i)
        if (objects[static_cast<std::size_t>(i)].parent == row && objects[static_cast<std::size_t>(i)].info.role == Role::Cell &&
            n++ == column)
            return i;
    return -1;
}

GVariant* table_property(PropertyAsked const& p) {
    auto const parts = table_parts(p.t.objects, p.t.index);
    if (p.name == "NRows")
        return g_variant_new_int32(static_cast<int>(p.o->info.rows.value_or(parts.rows.size())));
    if (p.name == "NColumns")
        return g_variant_new_int32(static_cast<int>(parts.headers.size()));
    if (p.name == "Caption" || p.name == "Summary")
        return g_variant_new("(so)", g_dbus_connection_get_unique_name(p.bridge.bus), null_path);
    if (p.name == "NSelectedRows" || p.name == "NSelectedColumns")
        return g_variant_new_int32(0);
    return nullptr;
}

// The property's value, or nothing when the node has no such property.
GVariant* property_of(PropertyAsked const& p, std::string const& iface) {
    if (p.t.kind == Target::Kind::Menus)
        return menu_property(p, iface);
    GVariant* found = nullptr;
    if (iface == "org.a11y.atspi.Accessible")
        found = accessible_property(p);
    else if (iface == "org.a11y.atspi.Application")
        found = application_property(p);
    else if (p.o && iface == "org.a11y.atspi.Action" && p.name == "NActions")
        found = g_variant_new_int32(p.o->clickable ? 1 : 0);
    else if (p.o && iface == "org.a11y.atspi.Text")
        found = text_property(*p.o, p.name);
    else if (p.o && iface == "org.a11y.atspi.Value")
        found = value_property(*p.o, p.name);
    else if (p.o && iface == "org.a11y.atspi.Table" && p.o->info.role == Role::Table)
        found = table_property(p);
    return found;
}

}

GVariant* AtspiBridge::property(std::string const& node, std::string const& iface, std::string const& name,
                                GError** error) {
    auto t = target_of(application, *this, node);
    if (t.kind == Target::Kind::None) {
        *error = unknown_object();
        return nullptr;
    }
    AccessibleObject const* o = object_of(t);
    if (auto* found = property_of(PropertyAsked{*this, t, o, name}, iface))
        return found;
    *error = g_error_new(G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name.c_str());
    return nullptr;
}

namespace {

// One method call to one node: what every answer reads.
struct Asked {
    AtspiBridge& bridge;
    Target const& t;
    AccessibleObject const* o;  // the object, for an Object target
    std::string const& method;
    GVariant* args;
    std::string unique;  // the bus name that every reference to our objects carries

    GVariant* reference(std::string const& node) const {
        return g_variant_new("((so))", unique.c_str(), object_path(node).c_str());
    }
    GVariant* no_reference() const { return g_variant_new("((so))", unique.c_str(), null_path); }
};

// The node names of the target's children: the root's windows, the menu bar's menus and a
// menu's items, else the objects drawn directly inside (the main window's menu bar last).
std::vector<std::string> child_nodes(AtspiBridge& bridge, Target const& t) {
    auto& application = bridge.application;
    std::vector<std::string> children;
    if (t.kind == Target::Kind::Root) {
        for (std::size_t w = 0; w < application.windows.size(); ++w)
            children.push_back("w" + std::to_string(w));
        return children;
    }
    if (t.kind == Target::Kind::Menus) {
        auto const& menus = menus_of(application);
        if (t.menu < 0)
            for (std::size_t m = 0; m < menus.size(); ++m)
                children.push_back(menu_node(static_cast<int>(m), -1));
        else if (t.item < 0)
            for (std::size_t i = 0; i < items_of(menus[static_cast<std::size_t>(t.menu)]).size(); ++i)
                children.push_back(menu_node(t.menu, static_cast<int>(i)));
        return children;
    }
    for (auto const& c : t.objects)
        if (c.parent == t.index)
            children.push_back(bridge.node_name(t.window, c.key));
    if (t.kind == Target::Kind::Window && t.window == 0 && !menus_of(application).empty())
        children.push_back(menu_node(-1, -1));
    return children;
}

// What every node answers alike from its place in the tree, the menu bar's records as the
// window's own objects.
GVariant* tree_answer(Asked const& a) {
    if (a.method == "GetChildAtIndex") {
        int i = 0;
        g_variant_get(a.args, "(i)", &i);
        auto children = child_nodes(a.bridge, a.t);
        if (i < 0 || static_cast<std::size_t>(i) >= children.size())
            return a.no_reference();
        return a.reference(children[static_cast<std::size_t>(i)]);
    }
    if (a.method == "GetChildren") {
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE("a(so)"));
        for (auto const& c : child_nodes(a.bridge, a.t))
            g_variant_builder_add(&b, "(so)", a.unique.c_str(), object_path(c).c_str());
        return g_variant_new("(a(so))", &b);
    }
    if (a.method == "GetRelationSet")
        return g_variant_new_parsed("(@a(ua(so)) [],)");
    if (a.method == "GetApplication")
        return a.reference("root");
    return nullptr;
}

GVariant* role_answer(std::string const& method, std::uint32_t role) {
    if (method == "GetRole")
        return g_variant_new("(u)", role);
    if (method == "GetRoleName" || method == "GetLocalizedRoleName")
        return g_variant_new("(s)", role_name(role));
    return nullptr;
}

// The menu bar, its menus and their items: no bounds of their own but a menu's (GTK draws
// them), a click for each item.
GVariant* menu_accessible(Asked const& a, MenuAction const* item) {
    auto const& t = a.t;
    if (a.method == "GetIndexInParent") {
        int index = item ? t.item : t.menu >= 0 ? t.menu : 0;
        if (t.menu < 0)  // after the window's own objects
            for (auto const& c : t.host->window().accessible_objects())
                index += c.parent < 0;
        return g_variant_new("(i)", index);
    }
    std::uint32_t role = t.menu < 0 ? role_menu_bar : !item ? role_menu : item->checked ? role_check_menu_item : role_menu_item;
    if (auto* answer = role_answer(a.method, role))
        return answer;
    if (a.method == "GetState") {
        if (!item)
            return g_variant_new("(@au)", states({state_enabled, state_sensitive, state_showing, state_visible}));
        if (item->disabled)
            return g_variant_new("(@au)", item->checked ? states({state_visible, state_checkable, state_checked})
                                                        : states({state_visible}));
        return g_variant_new("(@au)", item->checked ? states({state_enabled, state_sensitive, state_visible, state_checkable, state_checked})
                                                    : states({state_enabled, state_sensitive, state_visible}));
    }
    if (a.method == "GetAttributes")
        return g_variant_new_parsed("(@a{ss} {'toolkit': 'tallowin'},)");
    if (a.method == "GetInterfaces") {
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

GVariant* menu_component(Asked const& a, MenuAction const* item) {
    auto box = !item && a.t.menu >= 0 ? menu_bounds(a.t.host->gtk_window(), a.t.menu) : std::nullopt;
    auto [x, y, w, h] = box.value_or(std::array<int, 4>{0, 0, 0, 0});
    if (a.method == "GetExtents")
        return g_variant_new("((iiii))", x, y, w, h);
    if (a.method == "GetPosition")
        return g_variant_new("(ii)", x, y);
    if (a.method == "GetSize")
        return g_variant_new("(ii)", w, h);
    if (a.method == "GetLayer")
        return g_variant_new("(u)", 3u);
    if (a.method == "GetMDIZOrder")
        return g_variant_new("(n)", static_cast<gint16>(0));
    if (a.method == "GetAlpha")
        return g_variant_new("(d)", 1.0);
    if (a.method == "GetAccessibleAtPoint")
        return a.no_reference();
    return g_variant_new("(b)", FALSE);
}

GVariant* menu_action(Asked const& a, MenuAction const& item) {
    if (auto* facts = click_action_facts(a.method))
        return facts;
    if (a.method != "DoAction")
        return nullptr;
    if (item.disabled)
        return g_variant_new("(b)", FALSE);
    // Answered first, as a click on a window object is.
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

GVariant* menu_answer(Asked const& a, std::string const& iface) {
    auto const& menus = menus_of(a.bridge.application);
    auto const* item = a.t.menu >= 0 && a.t.item >= 0 ? items_of(menus[static_cast<std::size_t>(a.t.menu)])[static_cast<std::size_t>(a.t.item)] : nullptr;
    if (iface == "org.a11y.atspi.Accessible")
        return menu_accessible(a, item);
    if (iface == "org.a11y.atspi.Component")
        return menu_component(a, item);
    if (item && iface == "org.a11y.atspi.Action")
        return menu_action(a, *item);
    return nullptr;
}

// Where the target is drawn, in window coordinates: the whole toplevel for a window, an
// object's box offset by where the canvas sits inside the toplevel (below the menu bar).
std::array<int, 4> bounds_of(Target const& t, AccessibleObject const* o) {
    if (t.kind == Target::Kind::Root)
        return {0, 0, 0, 0};
    auto* gtk_window = t.host->gtk_window();
    if (t.kind == Target::Kind::Window)
        return {0, 0, gtk_widget_get_width(GTK_WIDGET(gtk_window)), gtk_widget_get_height(GTK_WIDGET(gtk_window))};
    double x = 0, y = 0;
    gtk_widget_translate_coordinates(gtk_window_get_child(gtk_window), GTK_WIDGET(gtk_window), 0, 0, &x, &y);
    auto const& b = o->bounds;
    return {static_cast<int>(std::lround(x + b.left())), static_cast<int>(std::lround(y + b.top())),
            static_cast<int>(std::lround(b.size.width)), static_cast<int>(std::lround(b.size.height))};
}

GVariant* accessible_states(Target const& t, AccessibleObject const* o) {
    if (t.kind == Target::Kind::Root)
        return states({});
    if (t.kind == Target::Kind::Window)
        return t.host->window().is_active()
                   ? states({state_active, state_enabled, state_sensitive, state_showing, state_visible, state_resizable})
                   : states({state_enabled, state_sensitive, state_showing, state_visible, state_resizable});
    return object_states(*o);
}

GVariant* accessible_answer(Asked const& a) {
    auto const& t = a.t;
    if (a.method == "GetIndexInParent") {
        int index = 0;
        if (t.kind == Target::Kind::Window)
            index = static_cast<int>(t.window);
        else if (a.o)
            for (int i = 0; i < t.index; ++i)
                index += t.objects[static_cast<std::size_t>(i)].parent == a.o->parent;
        return g_variant_new("(i)", t.kind == Target::Kind::Root ? -1 : index);
    }
    std::uint32_t role = t.kind == Target::Kind::Root     ? role_application
                         : t.kind == Target::Kind::Window ? role_frame
                                                          : role_number(*a.o);
    if (auto* answer = role_answer(a.method, role))
        return answer;
    if (a.method == "GetState")
        return g_variant_new("(@au)", accessible_states(t, a.o));
    if (a.method == "GetAttributes") {
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE("a{ss}"));
        g_variant_builder_add(&b, "{ss}", "toolkit", "tallowin");
        if (a.o && !a.o->id.empty())
            g_variant_builder_add(&b, "{ss}", "id", a.o->id.c_str());
        return g_variant_new("(a{ss})", &b);
    }
    return nullptr;
}

GVariant* interfaces_answer(AtspiBridge& bridge, std::string const& node) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
    auto** list = bridge.introspect(node);
    for (auto** i = list; *i; ++i) {
        g_variant_builder_add(&b, "s", (*i)->name);
        g_dbus_interface_info_unref(*i);
    }
    g_free(list);
    return g_variant_new("(as)", &b);
}

GVariant* application_answer(Asked const& a) {
    if (a.method == "GetLocale" || a.method == "GetApplicationBusAddress")
        return g_variant_new("(s)", "");
    return nullptr;
}

// The last (innermost, topmost) object drawn under the point, in window coordinates.
GVariant* object_at_point(Asked const& a) {
    int px = 0, py = 0;
    std::uint32_t coords = 0;
    g_variant_get(a.args, "(iiu)", &px, &py, &coords);
    std::string found;
    double ox = 0, oy = 0;
    auto* gtk_window = a.t.host->gtk_window();
    gtk_widget_translate_coordinates(gtk_window_get_child(gtk_window), GTK_WIDGET(gtk_window), 0, 0, &ox, &oy);
    for (auto const& c : a.t.objects)
        if (c.shown && c.bounds.contains({static_cast<float>(px - ox), static_cast<float>(py - oy)}))
            found = a.bridge.node_name(a.t.window, c.key);
    return found.empty() ? a.no_reference() : a.reference(found);
}

GVariant* component_answer(Asked const& a) {
    auto [x, y, w, h] = bounds_of(a.t, a.o);
    if (a.method == "GetExtents")
        return g_variant_new("((iiii))", x, y, w, h);
    if (a.method == "GetPosition")
        return g_variant_new("(ii)", x, y);
    if (a.method == "GetSize")
        return g_variant_new("(ii)", w, h);
    if (a.method == "Contains") {
        int px = 0, py = 0;
        std::uint32_t coords = 0;
        g_variant_get(a.args, "(iiu)", &px, &py, &coords);
        return g_variant_new("(b)", px >= x && py >= y && px < x + w && py < y + h);
    }
    if (a.method == "GetAccessibleAtPoint")
        return object_at_point(a);
    if (a.method == "GetLayer")
        return g_variant_new("(u)", a.t.kind == Target::Kind::Window ? 7u : 3u);
    if (a.method == "GetMDIZOrder")
        return g_variant_new("(n)", static_cast<gint16>(0));
    if (a.method == "GrabFocus") {
        bool ok = a.o && a.t.host->window().focus_accessible(a.o->key);
        a.bridge.application.pump();
        return g_variant_new("(b)", ok);
    }
    if (a.method == "GetAlpha")
        return g_variant_new("(d)", 1.0);
    return g_variant_new("(b)", FALSE);
}

GVariant* action_answer(Asked const& a) {
    if (auto* facts = click_action_facts(a.method))
        return facts;
    if (a.method != "DoAction")
        return nullptr;
    int i = 0;
    g_variant_get(a.args, "(i)", &i);
    // Answered first: the click may open or close what the caller is looking at.
    using Click = std::tuple<Application*, std::size_t, std::string>;
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
            auto& [application, window, key] = *static_cast<Click*>(data);
            if (window < application->windows.size())
                application->windows[window]->window().click_accessible(key);
            application->pump();
            return G_SOURCE_REMOVE;
        },
        new Click(&a.bridge.application, a.t.window, a.o->key), +[](gpointer data) { delete static_cast<Click*>(data); });
    return g_variant_new("(b)", i == 0 && a.o->clickable && !a.o->info.disabled);
}

// A single-line field's text around an offset: a character for the character unit (0), else
// the whole line; the Before and After forms look one character back or on.
GVariant* text_around(std::string const& method, GVariant* args, std::string const& text, int count) {
    int at = 0;
    std::uint32_t unit = 0;
    g_variant_get(args, "(iu)", &at, &unit);
    if (method == "GetTextBeforeOffset")
        at -= 1;
    if (method == "GetTextAfterOffset")
        at += 1;
    if (unit != 0)
        return method == "GetTextAtOffset" || method == "GetStringAtOffset" ? g_variant_new("(sii)", text.c_str(), 0, count)
                                                                            : g_variant_new("(sii)", "", 0, 0);
    if (at < 0 || at >= count)
        return g_variant_new("(sii)", "", 0, 0);
    return g_variant_new("(sii)", characters(text, at, at + 1).c_str(), at, at + 1);
}

GVariant* text_answer(Asked const& a) {
    auto const text = text_of(*a.o).value_or("");
    int count = static_cast<int>(g_utf8_strlen(text.c_str(), -1));
    auto const& method = a.method;
    if (method == "GetText") {
        int start = 0, end = 0;
        g_variant_get(a.args, "(ii)", &start, &end);
        return g_variant_new("(s)", characters(text, start, end).c_str());
    }
    if (method == "GetCharacterAtOffset") {
        int at = 0;
        g_variant_get(a.args, "(i)", &at);
        if (at < 0 || at >= count)
            return g_variant_new("(i)", 0);
        return g_variant_new("(i)", static_cast<int>(g_utf8_get_char(g_utf8_offset_to_pointer(text.c_str(), at))));
    }
    if (method == "GetStringAtOffset" || method == "GetTextAtOffset" || method == "GetTextBeforeOffset" ||
        method == "GetTextAfterOffset")
        return text_around(method, a.args, text, count);
    if (method == "GetNSelections")
        return g_variant_new("(i)", 0);
    if (method == "GetSelection")
        return g_variant_new("(ii)", 0, 0);
    if (method == "GetAttributeValue")
        return g_variant_new("(s)", "");
    if (method == "GetAttributes" || method == "GetAttributeRun")
        return g_variant_new_parsed("(@a{ss} {}, 0, %i)", count);
    if (method == "GetDefaultAttributes" || method == "GetDefaultAttributeSet")
        return g_variant_new_parsed("(@a{ss} {},)");
    if (method == "GetCharacterExtents" || method == "GetRangeExtents") {
        auto [x, y, w, h] = bounds_of(a.t, a.o);
        return g_variant_new("(iiii)", x, y, w, h);
    }
    if (method == "GetOffsetAtPoint")
        return g_variant_new("(i)", -1);
    return g_variant_new("(b)", FALSE);
}

// The field's whole new text after an edit, as a person who selected all and typed would
// leave it; nothing for a method that changes no text.
std::optional<std::string> edited_text(std::string const& method, GVariant* args, std::string const& text) {
    if (method == "SetTextContents") {
        char const* contents = nullptr;
        g_variant_get(args, "(&s)", &contents);
        return contents;
    }
    if (method == "InsertText") {
        int at = 0, length = 0;
        char const* inserted = nullptr;
        g_variant_get(args, "(i&si)", &at, &inserted, &length);
        at = std::clamp(at, 0, static_cast<int>(g_utf8_strlen(text.c_str(), -1)));
        return characters(text, 0, at) + characters(inserted, 0, length < 0 ? -1 : length) + characters(text, at, -1);
    }
    if (method == "DeleteText" || method == "CutText") {
        int start = 0, end = 0;
        g_variant_get(args, "(ii)", &start, &end);
        return characters(text, 0, start) + characters(text, end, -1);
    }
    return std::nullopt;
}

GVariant* editable_text_answer(Asked const& a) {
    if (a.method == "CopyText")
        return g_variant_new("()");
    if (a.method == "PasteText")
        return g_variant_new("(b)", FALSE);
    auto changed = edited_text(a.method, a.args, text_of(*a.o).value_or(""));
    if (!changed)
        return nullptr;
    if (!g_utf8_validate(changed->c_str(), -1, nullptr))
        return g_variant_new("(b)", FALSE);
    bool ok = a.t.host->window().set_accessible_text(a.o->key, *changed);
    a.bridge.application.pump();
    return g_variant_new("(b)", ok);
}

// The root's, a window's or an object's answer; the interfaces past Component only an
// object has.
// A table's cells by row and column (a row not built has none), its column headers and
// their labels; cells are numbered row by row. Nothing in it is selected.
GVariant* table_answer(Asked const& a) {
    if (a.o->info.role != Role::Table)
        return nullptr;
    auto const& objects = a.t.objects;
    auto const parts = table_parts(objects, a.t.index);
    int const columns = std::max(1, static_cast<int>(parts.headers.size()));
    auto node_of = [&](int i) { return a.bridge.node_name(a.t.window, objects[static_cast<std::size_t>(i)].key); };
    auto pair = [&] {
        int row = 0, column = 0;
        g_variant_get(a.args, "(ii)", &row, &column);
        return std::pair{row, column};
    };
    auto one = [&] {
        int n = 0;
        g_variant_get(a.args, "(i)", &n);
        return n;
    };
    auto const& m = a.method;
    if (m == "GetAccessibleAt") {
        auto [row, column] = pair();
        auto found = row >= 0 ? parts.rows.find(static_cast<std::size_t>(row)) : parts.rows.end();
        int cell = found == parts.rows.end() || column < 0 ? -1 : cell_of(objects, found->second, column);
        return cell < 0 ? a.no_reference() : a.reference(node_of(cell));
    }
    if (m == "GetColumnHeader") {
        int c = one();
        return c >= 0 && c < static_cast<int>(parts.headers.size()) ? a.reference(node_of(parts.headers[static_cast<std::size_t>(c)]))
                                                                     : a.no_reference();
    }
    if (m == "GetColumnDescription") {
        int c = one();
        bool in = c >= 0 && c < static_cast<int>(parts.headers.size());
        return g_variant_new("(s)", in ? objects[static_cast<std::size_t>(parts.headers[static_cast<std::size_t>(c)])].info.label.c_str() : "");
    }
    if (m == "GetIndexAt") {
        auto [row, column] = pair();
        return g_variant_new("(i)", row * columns + column);
    }
    if (m == "GetRowAtIndex")
        return g_variant_new("(i)", one() / columns);
    if (m == "GetColumnAtIndex")
        return g_variant_new("(i)", one() % columns);
    if (m == "GetRowDescription")
        return g_variant_new("(s)", "");
    if (m == "GetRowExtentAt" || m == "GetColumnExtentAt")
        return g_variant_new("(i)", 1);
    if (m == "GetRowHeader")
        return a.no_reference();
    if (m == "GetSelectedRows" || m == "GetSelectedColumns")
        return g_variant_new_parsed("(@ai [],)");
    if (m == "IsRowSelected" || m == "IsColumnSelected" || m == "IsSelected")
        return g_variant_new("(b)", FALSE);
    return nullptr;
}

GVariant* object_answer(Asked const& a, std::string const& node, std::string const& iface) {
    if (iface == "org.a11y.atspi.Accessible")
        return a.method == "GetInterfaces" ? interfaces_answer(a.bridge, node) : accessible_answer(a);
    if (iface == "org.a11y.atspi.Application")
        return application_answer(a);
    if (iface == "org.a11y.atspi.Component")
        return component_answer(a);
    if (!a.o)
        return nullptr;
    if (iface == "org.a11y.atspi.Action")
        return action_answer(a);
    if (iface == "org.a11y.atspi.Text")
        return text_answer(a);
    if (iface == "org.a11y.atspi.EditableText")
        return editable_text_answer(a);
    if (iface == "org.a11y.atspi.Table")
        return table_answer(a);
    return nullptr;
}

}

GVariant* AtspiBridge::call(std::string const& node, std::string const& iface, std::string const& method,
                            GVariant* args, GError** error) {
    if (node == "cache")
        return g_variant_new_parsed("(@a((so)(so)(so)iiassusau) [],)");
    auto t = target_of(application, *this, node);
    if (t.kind == Target::Kind::None) {
        *error = unknown_object();
        return nullptr;
    }
    AccessibleObject const* o = object_of(t);
    Asked const asked{*this, t, o, method, args, g_dbus_connection_get_unique_name(bus)};
    GVariant* reply = iface == "org.a11y.atspi.Accessible" ? tree_answer(asked) : nullptr;
    if (!reply)
        reply = t.kind == Target::Kind::Menus ? menu_answer(asked, iface) : object_answer(asked, node, iface);
    if (!reply)
        *error = g_error_new(G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s.%s", iface.c_str(), method.c_str());
    return reply;
}

bool AtspiBridge::set_value(std::string const& node, double value) {
    auto t = target_of(application, *this, node);
    if (t.kind != Target::Kind::Object || !std::isfinite(value))
        return false;
    bool ok = t.host->window().set_accessible_value(t.objects[static_cast<std::size_t>(t.index)].key, value);
    application.pump();
    return ok;
}

void AtspiBridge::frame_drawn() {
    if (!bus || application.windows.empty())
        return;
    auto emit = [&](std::string const& n, char const* signal, char const* detail, int one, int two, GVariant* data) {
        auto path = object_path(n);
        GVariantBuilder properties;
        g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
        g_dbus_connection_emit_signal(bus, nullptr, path.c_str(), "org.a11y.atspi.Event.Object", signal,
                                      g_variant_new("(siiva{sv})", detail, one, two, data, &properties), nullptr);
    };
    std::string now;
    std::map<std::string, Field> seen;
    std::map<std::string, Choice> chosen;
    std::map<std::string, std::string> holders;  // an active option's node: its list's
    for (std::size_t w = 0; w < application.windows.size(); ++w) {
        auto const objects = application.windows[w]->window().accessible_objects();
        for (auto const& o : objects) {
            auto n = node_name(w, o.key);
            if (o.focused && now.empty())
                now = n;
            if (o.info.role == Role::TextField)
                seen[n] = Field{o.text, o.caret};
            Choice c{o.info.checked, o.info.expanded, o.info.selected,
                     o.info.number ? std::optional<double>(o.info.number->current) : std::nullopt, o.info.active};
            if (c.active && o.parent >= 0)
                holders[n] = node_name(w, objects[static_cast<std::size_t>(o.parent)].key);
            chosen[n] = std::move(c);
        }
    }
    // The states a reader follows as they changed since the last frame, whatever changed
    // them: checked, selected, expanded, a slider's number, and the option an open list highlights (its active descendant, told by the list).
    for (auto const& [n, c] : chosen) {
        auto before = choices.find(n);
        if (before == choices.end()) {
            // A list that opens with a row highlighted tells of it at once.
            if (c.active && holders.count(n))
                emit(holders[n], "ActiveDescendantChanged", "", 0, 0,
                     g_variant_new("(so)", g_dbus_connection_get_unique_name(bus), object_path(n).c_str()));
            continue;
        }
        auto const& was = before->second;
        auto state = [&](char const* name, bool then, bool on) {
            if (then != on)
                emit(n, "StateChanged", name, on ? 1 : 0, 0, g_variant_new_int32(0));
        };
        state("checked", was.checked.value_or(false), c.checked.value_or(false));
        state("expanded", was.expanded.value_or(false), c.expanded.value_or(false));
        state("selected", was.selected, c.selected);
        if (c.number && was.number != c.number)
            emit(n, "PropertyChange", "accessible-value", 0, 0, g_variant_new_double(*c.number));
        if (c.active && !was.active && holders.count(n))
            emit(holders[n], "ActiveDescendantChanged", "", 0, 0,
                 g_variant_new("(so)", g_dbus_connection_get_unique_name(bus), object_path(n).c_str()));
    }
    choices = std::move(chosen);
    // A field's text as it changed since the last frame: what went, then what came, as
    // characters at the place where the old and new texts part; then where the caret is.
    for (auto const& [n, field] : seen) {
        auto before = fields.find(n);
        if (before == fields.end())
            continue;
        auto const& was = before->second;
        if (was.text != field.text) {
            auto old_chars = static_cast<int>(g_utf8_strlen(was.text.c_str(), -1));
            auto new_chars = static_cast<int>(g_utf8_strlen(field.text.c_str(), -1));
            int head = 0;
            while (head < old_chars && head < new_chars && characters(was.text, head, head + 1) == characters(field.text, head, head + 1))
                ++head;
            int tail = 0;
            while (tail < old_chars - head && tail < new_chars - head &&
                   characters(was.text, old_chars - tail - 1, old_chars - tail) ==
                       characters(field.text, new_chars - tail - 1, new_chars - tail))
                ++tail;
            if (old_chars - head - tail > 0)
                emit(n, "TextChanged", "delete", head, old_chars - head - tail,
                     g_variant_new_string(characters(was.text, head, old_chars - tail).c_str()));
            if (new_chars - head - tail > 0)
                emit(n, "TextChanged", "insert", head, new_chars - head - tail,
                     g_variant_new_string(characters(field.text, head, new_chars - tail).c_str()));
        }
        if (field.caret && (was.caret != field.caret || was.text != field.text))
            emit(n, "TextCaretMoved", "", static_cast<int>(*field.caret), 0, g_variant_new_int32(0));
    }
    fields = std::move(seen);
    if (now == focused_node)
        return;
    if (!focused_node.empty())
        emit(focused_node, "StateChanged", "focused", 0, 0, g_variant_new_int32(0));
    if (!now.empty())
        emit(now, "StateChanged", "focused", 1, 0, g_variant_new_int32(0));
    focused_node = now;
}

}
