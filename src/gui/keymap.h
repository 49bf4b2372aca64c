// keymap: keystrokes bound to actions, each in a key context or in none.
//
// A key context ("TextField", "ZorvMenu") applies while focus is on the element that
// names it or inside it. Lookup goes from the focused element outward: a binding in a
// nearer context wins over outer ones, and context-free bindings come last. Within one
// context the later binding of a keystroke wins; a shifted key that types a sign is tried
// as pressed, then as that sign ("shift-ctrl-=", then "ctrl-+"). Reserved bindings are the program's own
// keystrokes (quit, close, ask bar): the window matches them before any key listener, so
// no app area can trap them.
#pragma once

#include "gui/action.h"
#include "gui/keystroke.h"

#include <optional>
#include <string>
#include <vector>

namespace gui {

struct KeyBinding {
    Keystroke keystroke;
    AnyAction action;
    std::optional<std::string> context = std::nullopt;
    bool reserved = false;
};

class Keymap {
public:
    zorv_core::Result<void> bind(std::string_view keystroke, AnyAction action,
                                 std::optional<std::string> context = std::nullopt, bool reserved = false);
    // An ordered batch; windows refresh once for it.
    void bind_all(std::vector<KeyBinding> batch);
    void add(KeyBinding binding) { m_bindings.push_back(std::move(binding)); ++m_version; }

    // The bindings of `keystroke` that apply with `contexts` (nearest first), in the order
    // they are tried: nearest context first, later bindings before earlier ones.
    std::vector<AnyAction> matches(Keystroke const& keystroke, std::vector<std::string> const& contexts,
                                   bool reserved_only) const;
    // The bindings of `keystroke` in one context (none: the context-free ones), later
    // bindings first.
    std::vector<AnyAction> bound_in(Keystroke const& keystroke, std::optional<std::string> const& context) const;
    // The keystroke bound to an action, for menus and tooltips (the latest binding).
    std::optional<Keystroke> keystroke_for(AnyAction const& action, std::optional<std::string> const& context = {}) const;
    // Changes whenever a binding is added; windows refresh when it moves.
    std::uint64_t version() const { return m_version; }

private:
    std::vector<KeyBinding> m_bindings;
    std::uint64_t m_version = 0;
};

}
