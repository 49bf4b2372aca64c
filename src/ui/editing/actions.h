// actions: the unit actions of text editing, which keys, menus and owners dispatch to the
// text field and the editor.
//
// Two sets, each registered under its own namespace of names: the 38 of "text_field", which
// the field handles and the editor handles again in its own key context, and the ten of
// "rich_text_editor", which only the editor handles. The field and the editor name these
// types as their own (field::MoveLeft, editor::Indent); which keys reach which is the key
// table's (ui/editing/keys.h).
#pragma once

#include "gui/forward.h"

namespace zorv_ui::editing {

// Like the other actions here it holds no data, so two of the same type always compare equal. The
// key table in keys.cpp needs two things of each type it binds: a constexpr name and construction
// from empty braces.
struct MoveLeft { static constexpr char const* name = "text_field::MoveLeft"; bool operator==(MoveLeft const&) const = default; };
struct MoveRight { static constexpr char const* name = "text_field::MoveRight"; bool operator==(MoveRight const&) const = default; };
// Bound to the up arrow in all four key tables; ctrl-p reaches it only in the field's command-key
// table.
struct MoveUp { static constexpr char const* name = "text_field::MoveUp"; bool operator==(MoveUp const&) const = default; };
struct MoveDown { static constexpr char const* name = "text_field::MoveDown"; bool operator==(MoveDown const&) const = default; };
// alt-left reaches it in every table, ctrl-left only in the Linux ones.
struct MoveWordLeft { static constexpr char const* name = "text_field::MoveWordLeft"; bool operator==(MoveWordLeft const&) const = default; };
struct MoveWordRight { static constexpr char const* name = "text_field::MoveWordRight"; bool operator==(MoveWordRight const&) const = default; };
// ctrl-a means this in the command-key tables but SelectAll in the Linux ones, so the chord alone
// does not tell the action.
struct MoveToLineStart { static constexpr char const* name = "text_field::MoveToLineStart"; bool operator==(MoveToLineStart const&) const = default; };
// ctrl-e reaches it in the command-key tables; the Linux editor gives that chord to ToggleCode.
struct MoveToLineEnd { static constexpr char const* name = "text_field::MoveToLineEnd"; bool operator==(MoveToLineEnd const&) const = default; };
// Has no chord common to all tables: ctrl-home on Linux, cmd-up with the command key.
struct MoveToStart { static constexpr char const* name = "text_field::MoveToStart"; bool operator==(MoveToStart const&) const = default; };
struct MoveToEnd { static constexpr char const* name = "text_field::MoveToEnd"; bool operator==(MoveToEnd const&) const = default; };
// The Select actions on the arrow, home and end keys use the chords of their Move counterparts
// with shift added.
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
// ctrl-a on Linux and cmd-a in the command-key tables, where ctrl-a is already MoveToLineStart.
struct SelectAll { static constexpr char const* name = "text_field::SelectAll"; bool operator==(SelectAll const&) const = default; };
// shift-backspace is bound to this as well, in every table, so holding shift while deleting makes
// no difference to the action sent.
struct Backspace { static constexpr char const* name = "text_field::Backspace"; bool operator==(Backspace const&) const = default; };
struct Delete { static constexpr char const* name = "text_field::Delete"; bool operator==(Delete const&) const = default; };
struct DeleteWordLeft { static constexpr char const* name = "text_field::DeleteWordLeft"; bool operator==(DeleteWordLeft const&) const = default; };
struct DeleteWordRight { static constexpr char const* name = "text_field::DeleteWordRight"; bool operator==(DeleteWordRight const&) const = default; };
// Bound for both the field and the editor, unlike DeleteToLineEnd.
struct DeleteToLineStart { static constexpr char const* name = "text_field::DeleteToLineStart"; bool operator==(DeleteToLineStart const&) const = default; };
// Only the field's tables have keys for this; the editor's two tables have no row for it.
struct DeleteToLineEnd { static constexpr char const* name = "text_field::DeleteToLineEnd"; bool operator==(DeleteToLineEnd const&) const = default; };
struct Copy { static constexpr char const* name = "text_field::Copy"; bool operator==(Copy const&) const = default; };
struct Cut { static constexpr char const* name = "text_field::Cut"; bool operator==(Cut const&) const = default; };
struct Paste { static constexpr char const* name = "text_field::Paste"; bool operator==(Paste const&) const = default; };
struct Undo { static constexpr char const* name = "text_field::Undo"; bool operator==(Undo const&) const = default; };
// Linux has two chords for this, ctrl-shift-z and ctrl-y; the command-key tables have only
// cmd-shift-z.
struct Redo { static constexpr char const* name = "text_field::Redo"; bool operator==(Redo const&) const = default; };
// Plain enter in every table. Enter with a modifier is sent as CommandEnter or Newline instead, so
// a handler need not look at modifiers.
struct Enter { static constexpr char const* name = "text_field::Enter"; bool operator==(Enter const&) const = default; };
// Stands for ctrl-enter on Linux and cmd-enter with the command key, in the field's tables only.
struct CommandEnter { static constexpr char const* name = "text_field::CommandEnter"; bool operator==(CommandEnter const&) const = default; };
// shift-enter sends it in every table, alt-enter only in the field's.
struct Newline { static constexpr char const* name = "text_field::Newline"; bool operator==(Newline const&) const = default; };
struct ShowCharacterPalette { static constexpr char const* name = "text_field::ShowCharacterPalette"; bool operator==(ShowCharacterPalette const&) const = default; };
// Takes the tab key in the field's tables, where the editor's have Indent.
struct PickSuggestion { static constexpr char const* name = "text_field::PickSuggestion"; bool operator==(PickSuggestion const&) const = default; };
// Takes escape in the field's tables, where the editor's have Dismiss.
struct CloseSuggestions { static constexpr char const* name = "text_field::CloseSuggestions"; bool operator==(CloseSuggestions const&) const = default; };

// From here on the names carry the editor's prefix, and register_editor_actions does the
// registering. The key table gives these actions rows in the editor's tables only.
struct Indent { static constexpr char const* name = "rich_text_editor::Indent"; bool operator==(Indent const&) const = default; };
struct Outdent { static constexpr char const* name = "rich_text_editor::Outdent"; bool operator==(Outdent const&) const = default; };
// ctrl-b in the Linux editor, cmd-b with the command key. The field's command-key table uses
// ctrl-b for MoveLeft, so this row must stay out of the field's tables.
struct ToggleStrong { static constexpr char const* name = "rich_text_editor::ToggleStrong"; bool operator==(ToggleStrong const&) const = default; };
struct ToggleEmphasis { static constexpr char const* name = "rich_text_editor::ToggleEmphasis"; bool operator==(ToggleEmphasis const&) const = default; };
struct ToggleStrike { static constexpr char const* name = "rich_text_editor::ToggleStrike"; bool operator==(ToggleStrike const&) const = default; };
struct ToggleCode { static constexpr char const* name = "rich_text_editor::ToggleCode"; bool operator==(ToggleCode const&) const = default; };
struct Dismiss { static constexpr char const* name = "rich_text_editor::Dismiss"; bool operator==(Dismiss const&) const = default; };
// ctrl-f in the Linux editor and cmd-f with the command key; the field's command-key table has
// ctrl-f as MoveRight.
struct FindText { static constexpr char const* name = "rich_text_editor::FindText"; bool operator==(FindText const&) const = default; };
struct FindNext { static constexpr char const* name = "rich_text_editor::FindNext"; bool operator==(FindNext const&) const = default; };
// Uses the chords of FindNext with shift added.
struct FindPrevious { static constexpr char const* name = "rich_text_editor::FindPrevious"; bool operator==(FindPrevious const&) const = default; };

// Registers the 38 "text_field" actions with the application's registry.
void register_field_actions(gui::ActionRegistry& registry);
// Registers the ten "rich_text_editor" actions.
void register_editor_actions(gui::ActionRegistry& registry);

}
