// states: AT-SPI's state numbers (AtspiStateType) and the state sets our objects send.
// The numbers are the protocol's and must not change.
#pragma once

#include "gui/accessible_object.h"

#include <gio/gio.h>

#include <initializer_list>
#include <span>

namespace gui::gtk::atspi {

enum : unsigned {
    state_active = 1, state_checked = 4, state_editable = 7, state_enabled = 8, state_expandable = 9,
    state_expanded = 10, state_focusable = 11, state_focused = 12, state_resizable = 21, state_selectable = 22,
    state_selected = 23, state_sensitive = 24, state_showing = 25, state_single_line = 26, state_visible = 30,
    state_checkable = 41, state_has_popup = 42
};

// A state set as AT-SPI sends it: two 32-bit words of bits, "au".
GVariant* states(std::span<unsigned const> on);
GVariant* states(std::initializer_list<unsigned> on);
// The states an object's recorded facts give it.
GVariant* object_states(AccessibleObject const& o);

}
