// actions: the 38 unit actions of the text field (namespace "text_field") and its key
// bindings in the key context "TextField".
//
// Two binding tables: the one this computer uses, and the table of the original
// keyboard layout with a Command key that the tests compare it with. On Linux "cmd-" is
// Ctrl, so Ctrl+A selects all and the Emacs-style control caret keys are left out;
// Home/End take line edges, Ctrl+Left/Right take words, Ctrl+Home/End the text edges.
#pragma once

#include "gui/forward.h"

#include <span>
#include <string_view>

namespace zorv_ui::field {

struct MoveLeft { static constexpr char const* name = "text_field::MoveLeft"; bool operator==(MoveLeft const&) const = default; };
struct MoveRight { static constexpr char const* name = "text_field::MoveRight"; bool operator==(MoveRight const&) const = default; };
struct MoveUp { static constexpr char const* name = "text_field::MoveUp"; bool operator==(MoveUp const&) const = default; };
struct MoveDown { static constexpr char const* name = "text_field::MoveDown"; bool operator==(MoveDown const&) const = default; };
struct MoveWordLeft { static constexpr char const* name = "text_field::MoveWordLeft"; bool operator==(MoveWordLeft const&) const = default; };
struct MoveWordRight { static constexpr char const* name = "text_field::MoveWordRight"; bool operator==(MoveWordRight const&) const = default; };
struct MoveToLineStart { static constexpr char const* name = "text_field::MoveToLineStart"; bool operator==(MoveToLineStart const&) const = default; };
struct MoveToLineEnd { static constexpr char const* name = "text_field::MoveToLineEnd"; bool operator==(MoveToLineEnd const&) const = default; };
struct MoveToStart { static constexpr char const* name = "text_field::MoveToStart"; bool operator==(MoveToStart const&) const = default; };
struct MoveToEnd { static constexpr char const* name = "text_field::MoveToEnd"; bool operator==(MoveToEnd const&) const = default; };
struct SelectLeft { static constexpr char const* name = "text_field::SelectLeft"; bool operator==(SelectLeft const&) const = default; };
struct SelectRight { static constexpr char const* name = "text_field::SelectRight"; bool operator==(SelectRight const&) const = default; };
struct SelectUp { static constexpr char const* name = "text_field::SelectUp"; bool operator==(SelectUp const&) const = default; };
struct SelectDown { static constexpr char const* name = "text_field::SelectDown"; bool operator==(SelectDown const&) const = default; };
struct SelectWordLeft { static constexpr char const* name = "text_field::SelectWordLeft"; bool operator==(SelectWordLeft const&) const = default; };
struct SelectWordRight { static constexpr char const* name = "text_field::SelectWordRight"; bool operator==(SelectWordRight const&) const = default; };
struct SelectToLineStart { static constexpr char const* name = "text_field::SelectToLineStart"; bool operator==(SelectToLineStart const&) const = default; };
struct SelectToLineEnd { static constexpr char const* name = "text_field::SelectToLineEnd"; bool operator==(SelectToLineEnd const&) const = default; };
struct SelectToStart { static constexpr char const* name = "text_field::SelectToStart"; bool operator==(SelectToStart const&) const = default; };
struct SelectToEnd { static constexpr char const* name = "text_field::SelectToEnd"; bool operator==(SelectToEnd const&) const = default; };
struct SelectAll { static constexpr char const* name = "text_field::SelectAll"; bool operator==(SelectAll const&) const = default; };
struct Backspace { static constexpr char const* name = "text_field::Backspace"; bool operator==(Backspace const&) const = default; };
struct Delete { static constexpr char const* name = "text_field::Delete"; bool operator==(Delete const&) const = default; };
struct DeleteWordLeft { static constexpr char const* name = "text_field::DeleteWordLeft"; bool operator==(DeleteWordLeft const&) const = default; };
struct DeleteWordRight { static constexpr char const* name = "text_field::DeleteWordRight"; bool operator==(DeleteWordRight const&) const = default; };
struct DeleteToLineStart { static constexpr char const* name = "text_field::DeleteToLineStart"; bool operator==(DeleteToLineStart const&) const = default; };
struct DeleteToLineEnd { static constexpr char const* name = "text_field::DeleteToLineEnd"; bool operator==(DeleteToLineEnd const&) const = default; };
struct Copy { static constexpr char const* name = "text_field::Copy"; bool operator==(Copy const&) const = default; };
struct Cut { static constexpr char const* name = "text_field::Cut"; bool operator==(Cut const&) const = default; };
struct Paste { static constexpr char const* name = "text_field::Paste"; bool operator==(Paste const&) const = default; };
struct Undo { static constexpr char const* name = "text_field::Undo"; bool operator==(Undo const&) const = default; };
struct Redo { static constexpr char const* name = "text_field::Redo"; bool operator==(Redo const&) const = default; };
struct Enter { static constexpr char const* name = "text_field::Enter"; bool operator==(Enter const&) const = default; };
struct CommandEnter { static constexpr char const* name = "text_field::CommandEnter"; bool operator==(CommandEnter const&) const = default; };
struct Newline { static constexpr char const* name = "text_field::Newline"; bool operator==(Newline const&) const = default; };
struct ShowCharacterPalette { static constexpr char const* name = "text_field::ShowCharacterPalette"; bool operator==(ShowCharacterPalette const&) const = default; };
struct PickSuggestion { static constexpr char const* name = "text_field::PickSuggestion"; bool operator==(PickSuggestion const&) const = default; };
struct CloseSuggestions { static constexpr char const* name = "text_field::CloseSuggestions"; bool operator==(CloseSuggestions const&) const = default; };

inline constexpr std::string_view key_context = "TextField";

struct Binding {
    std::string_view keystroke;
    std::string_view action;  // the registered name
};

// The table of the keyboard with a Command key: 53 bindings in binding order.
std::span<Binding const> command_key_bindings();
// The table installed here: Linux keys, in the same action order.
std::span<Binding const> linux_bindings();

// Registers the 38 actions with the application's registry.
void register_actions(gui::ActionRegistry& registry);
// The bindings of linux_bindings() as one ordered batch of the keymap.
void bind_keys(gui::App& app);

}
