// keystroke: a key with its modifiers, written in dash form ("ctrl-shift-tab", "cmd-v",
// "alt-left", "cmd--", "f5").
//
// "cmd" is the primary modifier, which is Ctrl on Linux: "cmd-v" and "ctrl-v" are the
// same keystroke. Key names are lower case ("a", "enter", "space", "escape", "tab",
// "backspace", "up", "pageup", "f5", "[", ","). Shown to people as "Ctrl+Shift+N".
#pragma once

#include "core/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace gui {

struct Modifiers {
    bool control = false;  // also the logical "command"
    bool alt = false;
    bool shift = false;
    bool function = false;
    bool operator==(Modifiers const&) const = default;
    bool command() const { return control; }
    bool any() const { return control || alt || shift || function; }
};

struct Keystroke {
    Modifiers modifiers;
    std::string key;
    bool operator==(Keystroke const&) const = default;
};

zorv_core::Result<Keystroke> parse_keystroke(std::string_view text);
// "Ctrl+Shift+N", "Alt+Left", "F5".
std::string display_keystroke(Keystroke const& k);
// What a shifted key that types a sign also answers to: that sign without Shift, so
// "shift-ctrl-=" typing "+" is also "ctrl-+" and a shortcut written with the sign printed
// on a key works on every layout. Nothing for other keys.
std::optional<Keystroke> typed_form(Keystroke const& pressed, std::optional<std::string> const& typed);

}
