// keys: keyboard shortcuts as apps name them ("cmd+shift+k", "alt+up", "f5"), and the
// shortcuts the program keeps for itself.
//
// Shortcut texts are the same on every computer: "cmd" is the primary modifier, which
// on this system is the Ctrl key. Texts for people follow this system's labels, with
// the primary modifier and the other control key both shown as "Ctrl+" ("Ctrl+Shift+K").
#pragma once

#include "core/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv_core::keys {

struct Shortcut {
    std::string key;  // the canonical key name: "k", "[", "f5", "up", "pageup", "+", ...
    bool cmd = false;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;

    // Reads a shortcut text; the error is a sentence that quotes the text and says how
    // to write one instead.
    static Result<Shortcut, std::string> parse(std::string_view text);

    // The shortcut for people, as "Ctrl+Alt+Shift+K".
    std::string symbols() const;
    // What the program does with this shortcut, when it keeps it for itself: the shortcut
    // is one of the kept ones as written, or is pressed as one of them is (so "ctrl+k" is
    // kept with "cmd+k"). The checker refuses what this names and the app view never
    // gives such a press to the app.
    std::optional<std::string_view> taken_by_zorv() const;

    // Whether both are the same keys pressed: "cmd" and "ctrl" are both this computer's
    // Control key, so either spelling matches the other.
    bool same_press(Shortcut const& other) const;
    // The keys pressed, as one spelling: the Control key as "cmd".
    Shortcut pressed() const { return {key, cmd || ctrl, shift, alt, false}; }

    bool operator==(Shortcut const&) const = default;
};

// The kept shortcuts for people, each distinct one once, in table order, joined by ", ".
std::string zorv_shortcut_symbols();

}
