// roles: AT-SPI's role numbers (AtspiRole) for our objects, and the names readers print
// for them. The numbers are the protocol's and must not change.
#pragma once

#include "gui/accessible_object.h"

#include <gio/gio.h>

#include <cstdint>
#include <string>

namespace gui::gtk::atspi {

enum : std::uint32_t {
    role_application = 75, role_frame = 23, role_push_button = 43, role_check_box = 7, role_toggle_button = 62,
    role_menu = 33, role_menu_item = 35, role_check_menu_item = 8, role_dialog = 16, role_text = 61, role_table = 55,
    role_table_row = 90, role_table_cell = 56, role_page_tab_list = 38, role_page_tab = 37, role_radio_button = 44,
    role_combo_box = 11, role_list_box = 98, role_list_item = 32, role_slider = 51, role_color_chooser = 9,
    role_grouping = 99, role_menu_bar = 34, role_heading = 83, role_label = 29, role_column_header = 10, role_panel = 39
};

std::uint32_t role_number(AccessibleObject const& o);
char const* role_name(std::uint32_t role);
// The answer of the Accessible methods that read the role; null for the others.
GVariant* role_answer(std::string const& method, std::uint32_t role);

}
