// actions: the editor's ten unit actions (namespace "rich_text_editor") and its key
// bindings in the key context "RichTextEditor", where the text-field actions it reuses are
// bound again (the text field's own context does not reach the editor).
//
// The actions and the key table are the editing core's (ui/editing), shared with the text
// field; the editor's code names its own actions here (editor::Indent).
#pragma once

#include "ui/editing/actions.h"
#include "ui/editing/keys.h"

#include "gui/forward.h"

#include <span>
#include <string_view>

namespace zorv_ui::editor {

using editing::Indent, editing::Outdent, editing::ToggleStrong, editing::ToggleEmphasis, editing::ToggleStrike,
    editing::ToggleCode, editing::Dismiss, editing::FindText, editing::FindNext, editing::FindPrevious;

inline constexpr std::string_view key_context = "RichTextEditor";

using editing::Binding;

// The table of the keyboard with a Command key: 51 bindings in binding order.
std::span<Binding const> command_key_bindings();
// The table installed here: Linux keys for the same actions.
std::span<Binding const> linux_bindings();

// Registers the ten actions with the application's registry.
void register_actions(gui::ActionRegistry& registry);
// The bindings of linux_bindings() as one ordered batch of the keymap, after the text
// field's.
void init(gui::App& app);

}
