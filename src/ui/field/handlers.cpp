/*
 * Connects the field's actions to the methods of TextField that carry them out. Four groups of
 * registrations (caret moves, selections, edits, and the enter and suggestion keys) go through one
 * helper, which wraps a small function in a handler on the root box. When an action arrives, the
 * handler reaches the field through its weak handle and calls that function with the field, the
 * window, the field's context and the action's control. The handlers keep no state of their own:
 * what a key does is decided by the arguments given here and, for some keys, by whether the
 * suggestion menu is shown.
 */
#include "ui/field/handlers.h"

#include "ui/field/actions.h"

#include "gui/window.h"

namespace zorv_ui::field {
namespace {

using Run = void (*)(TextField&, gui::Window&, Cx&, gui::ActionControl&);

// `A` can't be deduced from the arguments, so each call names its action type. `run` is a plain
// function pointer, so the lambdas passed in must capture nothing and take all they need as
// parameters.
template<class A>
void add(gui::Div& root, gui::WeakEntity<TextField> const& field, Run run) {
    // The handle and the pointer are captured by value because the handler stays on the box after
    // this call returns, when the reference `field` may no longer be valid.
    root.on_action<A>([field, run](A const&, gui::ActionControl& control, gui::Window& w, gui::App& app) {
        field.update(app, [&](TextField& f, Cx& cx) { run(f, w, cx, control); });
    });
}

// In the calls below the direction flag is true for right, end or forward, and the flag after it
// tells whether the selection is extended. MoveLeft passes (false, false), and SelectLeft passes
// (false, true).
void add_moves(gui::Div& r, gui::WeakEntity<TextField> const& w) {
    add<MoveLeft>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.horizontal(false, false, cx); });
    add<MoveRight>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.horizontal(true, false, cx); });
    add<MoveUp>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) {
        // While the menu is shown the key moves its highlight and returns, so the caret stays
        // where it is. Vertical steps are signed: -1 is up, 1 is down.
        if (f.menu_shown())
            return f.move_highlight(-1, cx);
        f.vertical(-1, false, win, cx);
    });
    add<MoveDown>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) {
        if (f.menu_shown())
            return f.move_highlight(1, cx);
        f.vertical(1, false, win, cx);
    });
    add<MoveWordLeft>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.by_word(false, false, cx); });
    add<MoveWordRight>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.by_word(true, false, cx); });
    add<MoveToLineStart>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) { f.line_edge(false, false, win, cx); });
    add<MoveToLineEnd>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) { f.line_edge(true, false, win, cx); });
    add<MoveToStart>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.jump_to_text_edge(false, false, cx); });
    add<MoveToEnd>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.jump_to_text_edge(true, false, cx); });
}

// The same motions with the extending flag true. SelectUp and SelectDown don't look at the menu,
// so they call vertical() even while it is shown.
void add_selections(gui::Div& r, gui::WeakEntity<TextField> const& w) {
    add<SelectLeft>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.horizontal(false, true, cx); });
    add<SelectRight>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.horizontal(true, true, cx); });
    add<SelectUp>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) { f.vertical(-1, true, win, cx); });
    add<SelectDown>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) { f.vertical(1, true, win, cx); });
    add<SelectWordLeft>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.by_word(false, true, cx); });
    add<SelectWordRight>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.by_word(true, true, cx); });
    add<SelectToLineStart>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) { f.line_edge(false, true, win, cx); });
    add<SelectToLineEnd>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) { f.line_edge(true, true, win, cx); });
    add<SelectToStart>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.jump_to_text_edge(false, true, cx); });
    add<SelectToEnd>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.jump_to_text_edge(true, true, cx); });
    add<SelectAll>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.select_all(cx); });
}

// Every deletion goes through delete_by(), and the Deletion value picks its extent, so a new kind
// of deletion needs a value there as well as a line here.
void add_edits(gui::Div& r, gui::WeakEntity<TextField> const& w) {
    add<Backspace>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) { f.delete_by(Deletion::Backspace, win, cx); });
    add<Delete>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) { f.delete_by(Deletion::Delete, win, cx); });
    add<DeleteWordLeft>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) { f.delete_by(Deletion::WordLeft, win, cx); });
    add<DeleteWordRight>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) { f.delete_by(Deletion::WordRight, win, cx); });
    add<DeleteToLineStart>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) { f.delete_by(Deletion::ToLineStart, win, cx); });
    add<DeleteToLineEnd>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) { f.delete_by(Deletion::ToLineEnd, win, cx); });
    add<Copy>(r, w, [](TextField& f, gui::Window& win, Cx&, gui::ActionControl&) { f.copy(win.app()); });
    add<Cut>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) { f.cut(win.app(), cx); });
    add<Paste>(r, w, [](TextField& f, gui::Window& win, Cx& cx, gui::ActionControl&) { f.paste(win.app(), cx); });
    // The flag picks the direction: false undoes, true redoes.
    add<Undo>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.undo_redo(false, cx); });
    add<Redo>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl&) { f.undo_redo(true, cx); });
}

// These handlers use the action's control where the groups above ignore it: enter_key() is given
// it, and the suggestion keys call propagate() themselves.
void add_keys(gui::Div& r, gui::WeakEntity<TextField> const& w) {
    add<Enter>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl& c) { f.enter_key(EnterKey::Enter, c, cx); });
    add<CommandEnter>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl& c) { f.enter_key(EnterKey::CommandEnter, c, cx); });
    add<Newline>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl& c) { f.enter_key(EnterKey::Newline, c, cx); });
    // The character palette is the platform host's; its pick comes back as typed text.
    add<ShowCharacterPalette>(r, w, [](TextField&, gui::Window& window, Cx&, gui::ActionControl&) { window.show_character_palette(); });
    add<PickSuggestion>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl& c) {
        // With no menu there is nothing to pick, so the action is passed on for others to handle.
        // The check must also come first because the pick below reads through `suggesting`.
        if (!f.menu_shown())
            return c.propagate();
        f.pick_suggestion(f.suggesting->highlight, cx);
    });
    add<CloseSuggestions>(r, w, [](TextField& f, gui::Window&, Cx& cx, gui::ActionControl& c) {
        // Passed on in the same way when no menu is shown, so the key keeps its other uses outside
        // the field.
        if (!f.menu_shown())
            return c.propagate();
        f.close_suggestions(cx);
    });
}

}

// The box is taken by value, filled through references and handed back, so the caller must go on
// with the returned one.
gui::Div with_action_handlers(gui::Div root, gui::WeakEntity<TextField> field) {
    add_moves(root, field);
    add_selections(root, field);
    add_edits(root, field);
    add_keys(root, field);
    return root;
}

}
