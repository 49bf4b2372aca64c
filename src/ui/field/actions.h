// actions: the text field's 38 unit actions (namespace "text_field") and its key bindings
// in the key context "TextField".
//
// The actions and the key table are the editing core's (ui/editing), which the editor
// shares; the field's owners name the actions here (field::MoveUp, field::Paste).
#pragma once

#include "ui/editing/actions.h"
#include "ui/editing/keys.h"

#include "gui/forward.h"

#include <span>
#include <string_view>

namespace zorv_ui::field {

using editing::MoveLeft, editing::MoveRight, editing::MoveUp, editing::MoveDown, editing::MoveWordLeft,
    editing::MoveWordRight, editing::MoveToLineStart, editing::MoveToLineEnd, editing::MoveToStart,
    editing::MoveToEnd;
using editing::SelectLeft, editing::SelectRight, editing::SelectUp, editing::SelectDown,
    editing::SelectWordLeft, editing::SelectWordRight, editing::SelectToLineStart,
    editing::SelectToLineEnd, editing::SelectToStart, editing::SelectToEnd, editing::SelectAll;
using editing::Backspace, editing::Delete, editing::DeleteWordLeft, editing::DeleteWordRight,
    editing::DeleteToLineStart, editing::DeleteToLineEnd;
using editing::Copy, editing::Cut, editing::Paste, editing::Undo, editing::Redo;
using editing::Enter, editing::CommandEnter, editing::Newline, editing::ShowCharacterPalette,
    editing::PickSuggestion, editing::CloseSuggestions;

inline constexpr std::string_view key_context = "TextField";

using editing::Binding;

// The table of the keyboard with a Command key: 53 bindings in binding order.
std::span<Binding const> command_key_bindings();
// The table installed here: Linux keys, in the same action order.
std::span<Binding const> linux_bindings();

// Registers the 38 actions with the application's registry.
void register_actions(gui::ActionRegistry& registry);
// The bindings of linux_bindings() as one ordered batch of the keymap.
void bind_keys(gui::App& app);

}
