// The editor's element: the column of rows (or code lines), an input canvas that makes the
// editor the window's text input handler and follows pointer gestures across the window,
// the overlays, and, while enabled, the key context, focus, press and drop listeners and
// the handlers of the 44 actions the editor answers.
#include "ui/editor/actions.h"
#include "ui/editor/editor.h"
#include "ui/editor/element/parts.h"
#include "ui/editor/element/shapes.h"
#include "ui/editor/input.h"

#include "ui/field/look.h"

#include "gui/app.h"
#include "gui/window.h"

#include <algorithm>
#include <any>

namespace zorv_ui::editor {
namespace {

using gui::percent;
using gui::px;

using Run = void (*)(Editor&, gui::Window&, Cx&, gui::ActionControl&);

// Builds the editor's element for one frame and wires input to it. render refreshes what depends
// on the text, takes the drag layer from the last frame's bounds, clears those bounds and then
// builds the rows that record them anew. A canvas registers the text input handler and the
// window-wide listeners of a running gesture, while add binds an action type to a small function
// on the editor. Listeners hold the editor weakly, so they do not keep it alive, and an action
// that finds it gone is passed on.
template<class A>
void add(gui::Div& root, gui::WeakEntity<Editor> const& editor, Run run) {
    // Run is a plain function pointer, so the lambdas given to add must capture nothing; editor,
    // window, context and control reach them as arguments. on_action consumes the Div, hence the
    // move out of root and back into it.
    root = std::move(root).on_action<A>([editor, run](A const&, gui::ActionControl& control, gui::Window& w, gui::App& app) {
        if (!editor.update(app, [&](Editor& e, Cx& cx) { run(e, w, cx, control); }))
            control.propagate();
    });
}

// Binds the caret and selection actions. For horizontal and document_edge the first bool is the
// direction and the second tells whether to extend the selection: MoveLeft passes false, false and
// SelectLeft false, true.
void add_motion(gui::Div& r, gui::WeakEntity<Editor> const& w) {
    namespace f = editing;
    add<f::MoveLeft>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.horizontal(false, false, cx); });
    add<f::MoveRight>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.horizontal(true, false, cx); });
    // pick_step is asked first and the caret moves only when it returns false, so one key press
    // never does both.
    add<f::MoveUp>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) {
        if (!e.pick_step(false, cx))
            e.vertical(-1, false, cx);
    });
    add<f::MoveDown>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) {
        if (!e.pick_step(true, cx))
            e.vertical(1, false, cx);
    });
    add<f::MoveWordLeft>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.move_by_word(false, cx); });
    add<f::MoveWordRight>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.move_by_word(true, cx); });
    add<f::MoveToLineStart>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.move_to_row_edge(false, cx); });
    add<f::MoveToLineEnd>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.move_to_row_edge(true, cx); });
    add<f::MoveToStart>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.document_edge(false, false, cx); });
    add<f::MoveToEnd>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.document_edge(true, false, cx); });
    add<f::SelectLeft>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.horizontal(false, true, cx); });
    add<f::SelectRight>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.horizontal(true, true, cx); });
    add<f::SelectUp>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.vertical(-1, true, cx); });
    add<f::SelectDown>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.vertical(1, true, cx); });
    add<f::SelectWordLeft>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.by_word(false, cx); });
    add<f::SelectWordRight>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.by_word(true, cx); });
    add<f::SelectToLineStart>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.line_edge(false, cx); });
    add<f::SelectToLineEnd>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.line_edge(true, cx); });
    add<f::SelectToStart>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.document_edge(false, true, cx); });
    add<f::SelectToEnd>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.document_edge(true, true, cx); });
    add<f::SelectAll>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.select_all(cx); });
}

// Binds the actions that change text, use the clipboard or work the panels. Where the editor may
// have no use for an action, the handler propagates it, so an element further out can still answer
// the same key.
void add_edits(gui::Div& r, gui::WeakEntity<Editor> const& w) {
    namespace f = editing;
    add<f::Backspace>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.backspace(cx); });
    add<f::Delete>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.delete_forward(cx); });
    add<f::DeleteWordLeft>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.delete_to(e.word_step(e.head(), false), cx); });
    add<f::DeleteWordRight>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.delete_to(e.word_step(e.head(), true), cx); });
    add<f::DeleteToLineStart>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.delete_to_line_start(cx); });
    add<f::Copy>(r, w, [](Editor& e, gui::Window& win, Cx&, gui::ActionControl&) { e.copy(win.app()); });
    add<f::Cut>(r, w, [](Editor& e, gui::Window& win, Cx& cx, gui::ActionControl&) { e.cut(win.app(), cx); });
    add<f::Paste>(r, w, [](Editor& e, gui::Window& win, Cx& cx, gui::ActionControl&) { e.paste(win.app(), cx); });
    add<f::Undo>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.undo_redo(false, cx); });
    add<f::Redo>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.undo_redo(true, cx); });
    add<f::Enter>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.enter(cx); });
    add<f::Newline>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl&) { e.newline(cx); });
    // When indent returns false the action goes on to the elements around the editor instead of
    // being swallowed.
    add<Indent>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl& c) {
        if (!e.indent(cx))
            c.propagate();
    });
    add<Outdent>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl& c) {
        if (!e.shifted(true, cx))
            c.propagate();
    });
    // The mark toggles share one method and one rule: a false result sends the action outward.
    add<ToggleStrong>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl& c) {
        if (!e.toggled(edits::Mark::Strong, cx))
            c.propagate();
    });
    add<ToggleEmphasis>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl& c) {
        if (!e.toggled(edits::Mark::Emphasis, cx))
            c.propagate();
    });
    add<ToggleStrike>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl& c) {
        if (!e.toggled(edits::Mark::Strike, cx))
            c.propagate();
    });
    add<ToggleCode>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl& c) {
        if (!e.toggled(edits::Mark::Code, cx))
            c.propagate();
    });
    // The palette is the platform's; what the person picks in it comes back as typed text.
    add<f::ShowCharacterPalette>(r, w, [](Editor&, gui::Window& window, Cx&, gui::ActionControl&) { window.show_character_palette(); });
    add<Dismiss>(r, w, [](Editor& e, gui::Window& win, Cx& cx, gui::ActionControl& c) {
        if (!e.dismiss(win, cx))
            c.propagate();
    });
    add<FindText>(r, w, [](Editor& e, gui::Window& win, Cx& cx, gui::ActionControl& c) {
        if (!e.open_find(win, cx))
            c.propagate();
    });
    // With find empty there is no search to step through, so the action is passed on before
    // find_step is reached.
    add<FindNext>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl& c) {
        if (!e.find)
            return c.propagate();
        e.find_step(true, cx);
    });
    add<FindPrevious>(r, w, [](Editor& e, gui::Window&, Cx& cx, gui::ActionControl& c) {
        if (!e.find)
            return c.propagate();
        e.find_step(false, cx);
    });
}

// Draws nothing: registers the input handler and, during a gesture, the window-wide
// pointer listeners.
gui::Div input_canvas(gui::Entity<Editor> const& entity, Editor const& e) {
    // Both flags are read when the element is built, not when it is painted, so a gesture that
    // starts later needs another render before its listeners are registered.
    bool const dragging = e.drag.active();
    bool const selecting = e.press_anchor.has_value();
    auto weak = entity.downgrade();
    // Absolute and full size, the canvas covers the column without taking room among the rows.
    return gui::div()
        .absolute()
        .top(px(0))
        .left(px(0))
        .size_full()
        .on_prepaint([weak](gui::Bounds, gui::Window& window, gui::App& app) -> std::any {
            weak.update(app, [&](Editor& ed, Cx&) {
                // exchange reads the flag and clears it in one step, so one request leads to one
                // notice, not to a notice on each frame.
                if (std::exchange(ed.tell_input_method, false))
                    window.notify_input_positions_changed();
            });
            return {};
        })
        .on_paint([weak, dragging, selecting](gui::Bounds, std::any&, gui::Window& window, gui::App&) {
            auto strong = weak.upgrade();
            if (!strong)
                return;
            window.handle_input(strong->read().focus, std::make_shared<EditorInput>(weak, window));
            if (dragging) {
                // Listening on the window lets the drag go on when the pointer leaves the editor.
                // Moves are passed on whatever the button state; the left release ends the drag
                // through put_down.
                window.on_mouse_event([weak](gui::MouseMoveEvent const& m, gui::Window&, gui::App& app) {
                    weak.update(app, [&](Editor& ed, Cx& cx) { ed.drag_to(m.position, cx); });
                });
                window.on_mouse_up([weak](gui::MouseUpEvent const& u, gui::Window&, gui::App& app) {
                    if (u.button == gui::MouseButton::Left)
                        weak.update(app, [&](Editor& ed, Cx& cx) { ed.put_down(cx); });
                });
            }
            if (selecting) {
                window.on_mouse_event([weak](gui::MouseMoveEvent const& m, gui::Window&, gui::App& app) {
                    // A move without the left button held does not extend the selection even while
                    // press_anchor is set, as when the release never reached this window.
                    if (m.pressed_button == gui::MouseButton::Left)
                        weak.update(app, [&](Editor& ed, Cx& cx) { ed.select_drag(m.position, cx); });
                });
                window.on_mouse_up([weak](gui::MouseUpEvent const& u, gui::Window&, gui::App& app) {
                    // Clearing the anchor ends the gesture: select_drag returns at once without
                    // it, even if another move still arrives through these listeners.
                    if (u.button == gui::MouseButton::Left)
                        weak.update(app, [](Editor& ed, Cx&) { ed.press_anchor.reset(); });
                });
            }
        });
}

}

gui::Element Editor::render(gui::Window& window, Cx& cx) {
    shapes->next_frame();
    watch_focus(window, cx);
    schedule_report(window, cx);
    // Computed before the rows are built, so found belongs to the text of this frame.
    found = matches();
    auto theme = element::Theme::of(window, cx.app());
    element::Frame frame{*this, cx.entity(), window, theme};
    float const body = field::body_size(theme);
    if (!code_mode()) {
        // Counts runs of neighbouring cells that share the same whole, for one scroll state per
        // table. A paragraph, two cells of one table and one cell of another give 2; comparing
        // whole keeps two tables that touch from counting as one. States of the leading tables
        // survive the resize.
        std::size_t tables = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i)
            if (view::is<view::Cell>(blocks[i].kind) &&
                (i == 0 || !view::is<view::Cell>(blocks[i - 1].kind) || blocks[i - 1].whole != blocks[i].whole))
                ++tables;
        table_scrolls.resize(tables);
    }
    // The minimum height is two text lines at a line height of 1.45, which is 46.4 px for a body
    // size of 16, so an empty editor still offers an area to press.
    auto column = gui::div()
                      .relative()
                      .w(percent(100))
                      .min_w(px(0))
                      .min_h(px(body * 1.45f * 2))
                      .flex()
                      .flex_col()
                      .text_size(body)
                      .line_height(1.45f)
                      .text_color(theme.ink);
    if (code_mode())
        column = std::move(column).rounded(theme.radii.md * 10 / 9).bg(theme.code).border(1, theme.line).p(10);
    // The drag layer stands by the rows of the last paint; then only this frame's rows and
    // cells record bounds, so a press never reaches a block that took a gone cell's index.
    auto layer = element::drag_layer(frame);
    // Likewise the texts: rows far from the viewport are not drawn, and a hit test or a
    // caret move meets only what this frame lays out.
    std::fill(painted.begin(), painted.end(), std::nullopt);
    // The vectors keep their length and just lose their contents, so an index stays usable and
    // finds nothing for a block this frame has not laid out.
    std::fill(row_bounds.begin(), row_bounds.end(), std::nullopt);
    std::fill(text_bounds.begin(), text_bounds.end(), std::nullopt);
    column = std::move(column).child(input_canvas(cx.entity(), *this));
    if (code_mode() && find)
        column = std::move(column).child(element::find_bar(frame));
    column = std::move(column).children(code_mode() ? element::code_rows(frame) : element::rich_rows(frame));
    // The panels and the drag layer are added after the rows so that they are painted over them.
    if (auto panel = element::picker_panel(frame))
        column = std::move(column).child(std::move(*panel));
    if (auto menu = element::table_menu_panel(frame))
        column = std::move(column).child(std::move(*menu));
    if (layer)
        column = std::move(column).child(std::move(*layer));
    // This return must stay ahead of the listeners and actions below, as it is what keeps a
    // disabled editor from receiving them. pointer_down and dropped check disabled again for
    // themselves.
    if (disabled)
        return column;
    auto weak = cx.weak_entity();
    column = std::move(column)
                 .key_context(std::string(key_context))
                 .track_focus(focus)
                 .cursor(gui::CursorStyle::Text)
                 .on_mouse_down(gui::MouseButton::Left,
                                [weak](gui::MouseDownEvent const& e, gui::EventControl& control, gui::Window& w, gui::App& app) {
                                    // Stopped here so that elements around the editor do not act
                                    // on the same press, for example by taking the focus that
                                    // pointer_down gives.
                                    control.stop_propagation();
                                    weak.update(app, [&](Editor& ed, Cx& ecx) { ed.pointer_down(e, w, ecx); });
                                })
                 .file_drag_over(gui::StyleRefinement{gui::Fill{theme.accent_soft, {}}, {}, {}, {}})
                 .on_file_drop([weak](std::vector<std::string> const& paths, gui::Window& w, gui::App& app) {
                     weak.update(app, [&](Editor& ed, Cx& ecx) { ed.dropped(paths, w, ecx); });
                 });
    add_motion(column, weak);
    add_edits(column, weak);
    return column;
}

}
