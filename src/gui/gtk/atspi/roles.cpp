/*
 * Turns an object's role into AT-SPI's number and that number into a printed name. role_number
 * maps an AccessibleObject, while role_answer replies with a number its caller has already worked
 * out, taking the name from role_name when asked for it. The functions keep no state, so a new
 * Role needs a case in role_number and, if its number is new, one in role_name.
 */
#include "gui/gtk/atspi/roles.h"

namespace gui::gtk::atspi {

std::uint32_t role_number(AccessibleObject const& o) {
    switch (o.info.role) {
    case Role::Button: return role_push_button;
    case Role::Checkbox: return role_check_box;
    case Role::Switch: return role_toggle_button;
    case Role::Menu: return role_menu;
    // checked is an optional, and its presence decides here, not its value: an item holding false
    // is still a check menu item (8), and one without it is a plain menu item (35).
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

// The names are string literals, so the pointer stays valid and must not be freed. Application,
// frame and menu bar are named here although role_number gives none of them.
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

GVariant* role_answer(std::string const& method, std::uint32_t role) {
    if (method == "GetRole")
        return g_variant_new("(u)", role);
    // Both methods give the same English name; nothing is translated.
    if (method == "GetRoleName" || method == "GetLocalizedRoleName")
        return g_variant_new("(s)", role_name(role));
    return nullptr;
}

}
