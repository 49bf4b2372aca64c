// The editing commands: each picks the document model's operation for the mode and the
// place (code, a table cell, rich text), and hands its result to apply() with its undo kind.
#include "ui/editor/editor.h"

#include "ui/editor/code/code.h"
#include "ui/editor/edits/blocks.h"
#include "ui/editor/edits/text.h"
#include "ui/editor/table/grid.h"

#include "ui/field/edit.h"

#include "gui/app.h"
#include "gui/window.h"

namespace zorv_ui::editor {
namespace {

// A paragraph outside lists and quotes whose one line reads as a table's header.
std::optional<edits::Edited> header_to_table(Editor const& e) {
    // A selection, a caret short of the line's end or a text table::header_of() rejects gives
    // nullopt, and enter() then falls through to its plain split.
    if (e.start != e.end)
        return std::nullopt;
    auto i = e.caret_block_of(e.head());
    if (!i)
        return std::nullopt;
    auto const& b = e.blocks[*i];
    if (!view::is<view::Paragraph>(b.kind) || !b.containers.empty() || e.head() != b.content.end)
        return std::nullopt;
    auto line = view::slice(e.source, b.whole);
    if (line.find('\n') != std::string_view::npos)
        return std::nullopt;
    auto grid = table::header_of(line);
    if (!grid)
        return std::nullopt;
    return table::write_over(e.source, b.whole.start, b.whole.end, *grid, {1, 0, 0});
}

}

void Editor::enter(Cx& cx) {
    if (marked) {
        // Marked text without composing_from has no earlier state to compare with, so the mark is
        // dropped and the text stays as it is. In both branches Enter ends the composition and
        // adds no line break.
        if (!composing_from) {
            marked.reset();
            tell_input_method = true;
            return;
        }
        // The text passed is the present source, but apply() compares it with the state taken when
        // the composition began, so the composed text still becomes one undo step.
        apply({source, anchor(), head()}, StepKind::Other, cx);
        return;
    }
    // An open picker with no choices left doesn't hold the key: Enter goes on to its ordinary
    // work.
    if (picker && !picker_choices().empty()) {
        pick(picker->highlighted, cx);
        return;
    }
    history.close_last();
    if (code_mode()) {
        apply(code::split(doc(), start, end), StepKind::Other, cx);
        return;
    }
    if (auto cell = cell_at(head())) {
        table_enter(*cell, cx);
        return;
    }
    // This has to come before edits::split(), which would otherwise break the line and leave the
    // header as a paragraph.
    if (auto made = header_to_table(*this)) {
        apply(std::move(*made), StepKind::Other, cx);
        return;
    }
    apply(edits::split(doc(), start, end), StepKind::Other, cx);
}

// Unlike enter(), this doesn't consult the picker, leave a cell or build a table. A cell gets
// "<br>" because a Markdown table row is one source line, which a real newline would end.
void Editor::newline(Cx& cx) {
    if (marked) {
        if (!composing_from) {
            marked.reset();
            tell_input_method = true;
            return;
        }
        apply({source, anchor(), head()}, StepKind::Other, cx);
        return;
    }
    if (code_mode())
        apply(code::split(doc(), start, end), StepKind::Other, cx);
    else if (cell_at(start))
        apply(edits::insert(doc(), start, end, "<br>"), StepKind::Other, cx);
    else
        apply(edits::line_break(doc(), start, end), StepKind::Other, cx);
}

void Editor::backspace(Cx& cx) {
    // Ending the composition can run apply(), which presents the blocks again and snaps the
    // selection, so doc(), start and end are read only after it.
    end_composition(cx);
    if (code_mode()) {
        apply(code::backspace(doc(), start, end), StepKind::Backspace, cx);
        return;
    }
    // True means the table has dealt with the key, so the general deletion below must not run as
    // well.
    if (table_backspace(cx))
        return;
    apply(edits::backspace(doc(), start, end), StepKind::Backspace, cx);
}

void Editor::delete_forward(Cx& cx) {
    end_composition(cx);
    if (code_mode()) {
        apply(code::delete_forward(doc(), start, end), StepKind::Delete, cx);
        return;
    }
    if (table_delete(cx))
        return;
    apply(edits::delete_forward(doc(), start, end), StepKind::Delete, cx);
}

void Editor::delete_to(std::size_t target, Cx& cx) {
    end_composition(cx);
    std::size_t a = start, b = end;
    // A selection wins over the target. With a caret at 12 and target 5 the range is 5 to 12; with
    // 3 to 8 selected, that range goes and the target is ignored. min and max let the target lie
    // on either side of the caret.
    if (a == b) {
        a = std::min(head(), target);
        b = std::max(head(), target);
    }
    if (code_mode())
        apply(code::replaced(source, a, b, ""), StepKind::Other, cx);
    else
        apply(edits::delete_range(doc(), a, b), StepKind::Other, cx);
}

void Editor::delete_to_line_start(Cx& cx) {
    std::size_t const e = row_edge(head(), false);
    // A caret already at the row's start has nothing before it on the row, so the command acts as
    // a backspace there, recorded as Other. With a selection, delete_to() removes the selection
    // instead.
    if (head() == e && start == end) {
        end_composition(cx);
        if (code_mode())
            apply(code::backspace(doc(), start, end), StepKind::Other, cx);
        else
            apply(edits::backspace(doc(), start, end), StepKind::Other, cx);
        return;
    }
    delete_to(e, cx);
}

void Editor::copy(gui::App& app) const {
    // An empty selection leaves the clipboard as it was. What is copied is the source itself, so
    // in rich text the Markdown syntax between the two ends goes along.
    if (start >= end)
        return;
    app.write_clipboard_text(source.substr(start, end - start));
}

void Editor::cut(gui::App& app, Cx& cx) {
    if (start >= end)
        return;
    // The copy reads the selected text out of source, so it must precede the deletion. While the
    // editor is disabled apply() refuses the edit, and a cut then only copies.
    copy(app);
    end_composition(cx);
    if (code_mode())
        apply(code::replaced(source, start, end, ""), StepKind::Other, cx);
    else
        apply(edits::delete_range(doc(), start, end), StepKind::Other, cx);
}

void Editor::paste(gui::App& app, Cx& cx) {
    if (auto text = app.read_clipboard_text())
        paste_text(*text, cx);
}

void Editor::paste_text(std::string_view text, Cx& cx) {
    end_composition(cx);
    if (code_mode()) {
        apply(code::insert(doc(), start, end, field::unix_newlines(text)), StepKind::Other, cx);
        return;
    }
    // The start of the selection decides whether the text is fitted to a cell; pasted line breaks
    // could otherwise break up the table's row.
    if (cell_at(start)) {
        apply(edits::insert(doc(), start, end, fit_into_cell(start, text)), StepKind::Other, cx);
        return;
    }
    apply(edits::paste(doc(), start, end, text), StepKind::Other, cx);
}

void Editor::undo_redo(bool redo, Cx& cx) {
    if (disabled)
        return;
    // This records a running composition as a step first, so an undo takes back the composed text
    // rather than the edit before it.
    end_composition(cx);
    if (!shared) {
        auto undoing = redo ? history.redo() : history.undo();
        if (undoing)
            restore(*undoing, cx);
        return;
    }
    // The owner keeps the history here, so it must hear the latest text before it is asked to undo
    // or redo.
    report_now(cx);
    cx.emit(EditorEvent{editor_event::UndoAsked{redo}});
}

bool Editor::indent(Cx& cx) {
    if (picker && !picker_choices().empty()) {
        pick(picker->highlighted, cx);
        return true;
    }
    return shifted(false, cx);
}

bool Editor::shifted(bool outdent, Cx& cx) {
    end_composition(cx);
    if (code_mode()) {
        apply(code::shift(doc(), start, end, outdent), StepKind::Other, cx);
        return true;
    }
    if (auto cell = cell_at(head()))
        return table_shift(*cell, outdent, cx);
    // No result means there was nothing to shift, and false lets the key go on. Code mode, by
    // contrast, takes the key in every case.
    auto moved = edits::shift(doc(), start, end, outdent);
    if (!moved)
        return false;
    apply(std::move(*moved), StepKind::Other, cx);
    return true;
}

bool Editor::toggled(edits::Mark mark, Cx& cx) {
    if (code_mode())
        return false;
    end_composition(cx);
    // Outside tables both are nullopt and so equal, and the toggle goes ahead. Ends in two
    // different cells, or one in a cell and one outside, change nothing, yet true still uses up
    // the key.
    auto a = cell_at(start), b = cell_at(end);
    if (a != b)
        return true;
    apply(edits::toggle(doc(), start, end, mark), StepKind::Other, cx);
    return true;
}

bool Editor::dismiss(gui::Window& window, Cx& cx) {
    // Read before the reset below. A picker without choices is dropped too, but doesn't count as
    // something closed, so the same call goes on to the table menu or the find bar.
    bool const menu_showed = picker && !picker_choices().empty();
    bool const dragging = drag.active();
    picker.reset();
    drag = {};
    if (menu_showed || dragging) {
        cx.notify();
        return true;
    }
    if (table_menu) {
        table_menu.reset();
        cx.notify();
        return true;
    }
    if (find) {
        find.reset();
        // The find bar's field goes away with it, so the keyboard focus is handed back to the
        // editor.
        window.focus(focus, gui::InputSource::Keyboard);
        cx.notify();
        return true;
    }
    return false;
}

}
