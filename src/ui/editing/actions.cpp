/*
 * Registers the unit actions of text editing in two separate sets, the field's and the editor's,
 * with whatever registry the caller passes.
 */
#include "ui/editing/actions.h"

#include "gui/action.h"

namespace zorv_ui::editing {
namespace {

// The fold makes one register_unit call for each type, in the order listed. A new action struct
// has to be added to a list below by hand.
template<class... A>
void register_units(gui::ActionRegistry& registry) {
    (registry.register_unit<A>(), ...);
}

}

void register_field_actions(gui::ActionRegistry& registry) {
    register_units<
        MoveLeft, MoveRight, MoveUp, MoveDown, MoveWordLeft, MoveWordRight, MoveToLineStart,
        MoveToLineEnd, MoveToStart, MoveToEnd, SelectLeft, SelectRight, SelectUp, SelectDown,
        SelectWordLeft, SelectWordRight, SelectToLineStart, SelectToLineEnd, SelectToStart,
        SelectToEnd, SelectAll, Backspace, Delete, DeleteWordLeft, DeleteWordRight,
        DeleteToLineStart, DeleteToLineEnd, Copy, Cut, Paste, Undo, Redo, Enter, CommandEnter,
        Newline, ShowCharacterPalette, PickSuggestion, CloseSuggestions>(registry);
}

void register_editor_actions(gui::ActionRegistry& registry) {
    register_units<Indent, Outdent, ToggleStrong, ToggleEmphasis, ToggleStrike,
                   ToggleCode, Dismiss, FindText, FindNext, FindPrevious>(registry);
}

}
