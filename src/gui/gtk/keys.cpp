/*
 * Translates GDK key values and modifier masks into the framework's key events. A press enters
 * through key_down_event, which runs key_name on the unshifted and first-layout values, and
 * typed_text on the value with modifiers applied. key_name tries the fixed table, then the
 * function keys, then the value's Unicode character. No state is kept between calls.
 */
#include "gui/gtk/keys.h"

#include "core/ascii.h"
#include "core/utf8.h"

#include <gdk/gdk.h>

namespace gui::gtk {

namespace {

struct NamedKey {
    unsigned keyval;
    char const* name;
};

// Searched before the character lookup in key_name, which would otherwise name the space key " "
// instead of "space". Shift+Tab usually arrives as ISO_Left_Tab, so that value needs its own entry
// to stay "tab".
constexpr NamedKey named_keys[] = {
    {GDK_KEY_Return, "enter"},      {GDK_KEY_KP_Enter, "enter"},    {GDK_KEY_ISO_Enter, "enter"},
    {GDK_KEY_space, "space"},       {GDK_KEY_KP_Space, "space"},    {GDK_KEY_Escape, "escape"},
    {GDK_KEY_Tab, "tab"},           {GDK_KEY_ISO_Left_Tab, "tab"},  {GDK_KEY_KP_Tab, "tab"},
    {GDK_KEY_BackSpace, "backspace"}, {GDK_KEY_Delete, "delete"},   {GDK_KEY_KP_Delete, "delete"},
    {GDK_KEY_Insert, "insert"},     {GDK_KEY_KP_Insert, "insert"},  {GDK_KEY_Up, "up"},
    {GDK_KEY_KP_Up, "up"},          {GDK_KEY_Down, "down"},         {GDK_KEY_KP_Down, "down"},
    {GDK_KEY_Left, "left"},         {GDK_KEY_KP_Left, "left"},      {GDK_KEY_Right, "right"},
    {GDK_KEY_KP_Right, "right"},    {GDK_KEY_Page_Up, "pageup"},    {GDK_KEY_KP_Page_Up, "pageup"},
    {GDK_KEY_Page_Down, "pagedown"}, {GDK_KEY_KP_Page_Down, "pagedown"}, {GDK_KEY_Home, "home"},
    {GDK_KEY_KP_Home, "home"},      {GDK_KEY_End, "end"},           {GDK_KEY_KP_End, "end"},
    {GDK_KEY_Menu, "menu"},
};

}

bool is_modifier_key(unsigned keyval) {
    switch (keyval) {
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: case GDK_KEY_Control_L: case GDK_KEY_Control_R:
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Meta_L: case GDK_KEY_Meta_R:
    case GDK_KEY_Super_L: case GDK_KEY_Super_R: case GDK_KEY_Hyper_L: case GDK_KEY_Hyper_R:
    case GDK_KEY_Caps_Lock: case GDK_KEY_Shift_Lock: case GDK_KEY_Num_Lock: case GDK_KEY_ISO_Level3_Shift:
    case GDK_KEY_ISO_Level5_Shift: case GDK_KEY_Mode_switch:
        return true;
    default:
        return false;
    }
}

std::string key_name(unsigned keyval) {
    for (auto const& k : named_keys)
        if (k.keyval == keyval)
            return k.name;
    // Relies on the F-key values being consecutive: F5 is F1 + 4, which gives "f5".
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F35)
        return "f" + std::to_string(keyval - GDK_KEY_F1 + 1);
    if (is_modifier_key(keyval))
        return {};
    char32_t scalar = gdk_keyval_to_unicode(gdk_keyval_to_lower(keyval));
    // Keypad digits and operators name their character; control characters have no name.
    if (scalar < 0x20 || scalar == 0x7f)
        return {};
    std::string out = zorv_core::utf8::encode(scalar);
    if (out.size() == 1)
        out[0] = zorv_core::ascii::lower(out[0]);
    return out;
}

std::optional<std::string> typed_text(unsigned keyval) {
    char32_t scalar = gdk_keyval_to_unicode(keyval);
    // GDK returns 0 for a value without a character, so the first test drops those along with the
    // control characters; 0x7f to 0x9f are DEL and the C1 controls.
    if (scalar < 0x20 || (scalar >= 0x7f && scalar < 0xa0))
        return std::nullopt;
    return zorv_core::utf8::encode(scalar);
}

std::optional<KeyDownEvent> key_down_event(KeyValues values, unsigned state, bool repeat) {
    auto name = key_name(values.level0);
    if (name.empty())
        name = key_name(values.keyval);
    if (name.empty())
        return std::nullopt;
    // With a Cyrillic layout active and a Latin one first, a key can be named "ф" while its code
    // is "a".
    auto code = key_name(values.first_layout);
    return KeyDownEvent{{modifiers_of(state), name}, typed_text(values.keyval), code.empty() ? name : code, repeat};
}

Modifiers modifiers_of(unsigned state) {
    Modifiers m;
    m.control = (state & GDK_CONTROL_MASK) != 0;
    m.alt = (state & GDK_ALT_MASK) != 0;
    m.shift = (state & GDK_SHIFT_MASK) != 0;
    return m;
}

}
