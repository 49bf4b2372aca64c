// actions: the editor's ten unit actions (namespace "rich_text_editor") and its key
// bindings in the key context "RichTextEditor", where the text-field actions it reuses are
// bound again (the text field's own context does not reach the editor).
//
// Two binding tables: the one this computer uses, and the table of the keyboard with a
// Command key that the tests compare it with. On Linux "cmd-" is Ctrl; line edges are on
// Home/End, words on Ctrl+Left/Right, the document's edges on Ctrl+Home/End, and the
// Emacs-style control caret keys are left out.
#pragma once

#include "ui/field/actions.h"

#include "gui/forward.h"

#include <span>
#include <string_view>

namespace zorv_ui::editor {

struct Indent { static constexpr char const* name = "rich_text_editor::Indent"; bool operator==(Indent const&) const = default; };
struct Outdent { static constexpr char const* name = "rich_text_editor::Outdent"; bool operator==(Outdent const&) const = default; };
struct ToggleStrong { static constexpr char const* name = "rich_text_editor::ToggleStrong"; bool operator==(ToggleStrong const&) const = default; };
struct ToggleEmphasis { static constexpr char const* name = "rich_text_editor::ToggleEmphasis"; bool operator==(ToggleEmphasis const&) const = default; };
struct ToggleStrike { static constexpr char const* name = "rich_text_editor::ToggleStrike"; bool operator==(ToggleStrike const&) const = default; };
struct ToggleCode { static constexpr char const* name = "rich_text_editor::ToggleCode"; bool operator==(ToggleCode const&) const = default; };
struct Dismiss { static constexpr char const* name = "rich_text_editor::Dismiss"; bool operator==(Dismiss const&) const = default; };
struct FindText { static constexpr char const* name = "rich_text_editor::FindText"; bool operator==(FindText const&) const = default; };
struct FindNext { static constexpr char const* name = "rich_text_editor::FindNext"; bool operator==(FindNext const&) const = default; };
struct FindPrevious { static constexpr char const* name = "rich_text_editor::FindPrevious"; bool operator==(FindPrevious const&) const = default; };

inline constexpr std::string_view key_context = "RichTextEditor";

using field::Binding;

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
