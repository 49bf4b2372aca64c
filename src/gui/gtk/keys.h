// keys: GDK key values and modifier states in the framework's terms.
//
// The key name comes from the key's unshifted key value (level 0 of the layout), so
// Shift+/ is "shift-/" and the typed character "?" travels beside it. Names are the
// framework's lower-case ones ("a", "enter", "pageup", "f5", "["). Ctrl is the primary
// modifier (the framework's "command"); Super is not passed on.
#pragma once

#include "gui/input.h"
#include "gui/keystroke.h"

#include <optional>
#include <string>

namespace gui::gtk {

// The framework name of a key value; empty for keys the framework has no name for
// (modifier keys alone, dead keys).
std::string key_name(unsigned keyval);
// The text a key value types (with the modifiers already applied to the value), or
// nothing for keys that type no character (arrows, Enter, control characters).
std::optional<std::string> typed_text(unsigned keyval);
// From a GdkModifierType mask.
Modifiers modifiers_of(unsigned state);
// Whether the key value is a modifier key alone (Shift, Ctrl, …), which dispatches nothing.
bool is_modifier_key(unsigned keyval);

// The key values GDK gives for one press: the value with the modifiers applied, and the
// same key's unshifted value in the current layout and in the first layout.
struct KeyValues {
    unsigned keyval = 0;
    unsigned level0 = 0;
    unsigned first_layout = 0;
};
// The framework's key-down of a press: named by its unshifted value, typing the character
// of its value, its physical code the first layout's name. Nothing for a key the framework
// has no name for.
std::optional<KeyDownEvent> key_down_event(KeyValues values, unsigned state, bool repeat);

}
