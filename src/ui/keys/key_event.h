// key_event: a keystroke as the web-style key event an app's onKeyDown and onKeyUp get:
// {"key", "code", "keys": {"shift", "alt", "command", "control"}, "repeat"}.
//
// "key" is what the key types (or its web name), "code" the key on a US keyboard whatever
// the modifiers. Ctrl is the primary modifier on Linux, so it is reported as "command";
// "control" is always false and the function modifier is not reported.
#pragma once

#include "core/json.h"
#include "gui/keystroke.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv_ui::keys {

// `typed` is what the key types with the modifiers held ("A", "!", "å"), when known.
zorv_core::json::Value key_event(gui::Keystroke const& keystroke, std::optional<std::string> const& typed, bool repeat);

// The web name of a named key ("up" gives "ArrowUp"); none for "enter", "right" and
// every key that is not named.
std::optional<std::string_view> named_key(std::string_view key);
// "f1" to "f24" give "F1" to "F24".
std::optional<std::string> function_key(std::string_view key);

}
