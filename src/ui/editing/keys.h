// keys: the key bindings of text editing, from one table for the text field and the editor.
//
// Each row of the table is a keystroke, the action it asks for and the binding tables it
// goes into: the field's or the editor's, on the keyboard with a Command key (the record
// the binding tests compare with) or on this computer. The editor binds the field's
// actions again in its own key context, since the field's context does not reach it; what
// only one of them binds (the field's suggestion keys and Emacs-style caret keys, the
// editor's marks, indents and find) is marked so in its rows.
//
// On Linux "cmd-" is Ctrl, so where the Command-key table binds both "cmd-x" and the
// Emacs-style "ctrl-x", the Linux table keeps the first and leaves the other out: Ctrl+A
// selects all, Home/End take line edges, Ctrl+Left/Right words, Ctrl+Home/End the text's
// edges, Ctrl+Backspace/Delete words; the Alt forms stay as aliases, redo is on Ctrl+Y
// too and the character palette on Ctrl+period.
#pragma once

#include "gui/forward.h"

#include <span>
#include <string_view>

namespace zorv_ui::editing {

struct Binding {
    std::string_view keystroke;
    std::string_view action;  // the registered name
};

enum class Surface { Field, Editor };

// The bindings of the keyboard with a Command key, in binding order: the field's 53 or the
// editor's 51.
std::span<Binding const> command_key_bindings(Surface surface);
// The bindings installed here: Linux keys for the same actions, in the same action order.
std::span<Binding const> linux_bindings(Surface surface);

// The surface's linux_bindings() as one ordered batch of the keymap in `context`.
void bind_keys(gui::App& app, Surface surface, std::string_view context);

}
