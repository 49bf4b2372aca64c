// Caret, deletion, line-break, clipboard and undo commands of the field. Each caret
// command ends a composition, computes a target and applies it through set_selection:
// without extension the selection collapses there, with extension the anchor stays.
#include "ui/field/text_field.h"

#include "ui/field/edit.h"
#include "ui/text/grapheme.h"

#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::field {

namespace {

bool is_ascii(char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; }
bool is_space_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Cluster steps read a copy of the bytes around the caret whose edges are ASCII: no
// cluster rule looks back across an ASCII character, so every boundary after the first
// byte of the copy is one of the whole text's. A step whose answer lands on an edge that
// is not the text's own looks further.
std::size_t next_grapheme_in(FieldText const& t, std::size_t offset) {
    for (std::size_t margin = 256;; margin *= 4) {
        auto s = t.stretch(offset, offset, margin, is_ascii);
        std::size_t const found = s.lo + text::next_grapheme(s.bytes, offset - s.lo);
        if (found < s.lo + s.bytes.size() || s.at_end)
            return found;
    }
}

std::size_t previous_grapheme_in(FieldText const& t, std::size_t offset) {
    for (std::size_t margin = 256;; margin *= 4) {
        auto s = t.stretch(offset, offset, margin, is_ascii);
        std::size_t const found = s.lo + text::previous_grapheme(s.bytes, offset - s.lo);
        if (found > s.lo || s.at_start)
            return found;
    }
}

std::size_t word_target(FieldText const& t, std::size_t from, bool right, bool password) {
    if (password)
        return right ? t.size() : 0;
    // A stretch around the caret, grown until it holds the next word: a step costs what
    // it passes over, not the whole text. The stretch's edges are white space, as
    // segments_near's own are, so its segments are the whole text's.
    for (std::size_t span = 64;; span *= 4) {
        auto s = t.stretch(right ? from : (from > span ? from - span : 0), right ? from + span : from, 0, is_space_byte);
        std::size_t const at = from - s.lo;
        if (right) {
            auto const near = segments_near(s.bytes, at, at + span);
            for (auto const& seg : near.segments)
                if (seg.word && seg.end > at)
                    return s.lo + seg.end;
            if (near.at_end && s.at_end)
                return t.size();
        } else {
            auto const near = segments_near(s.bytes, at > span ? at - span : 0, at);
            for (auto it = near.segments.rbegin(); it != near.segments.rend(); ++it)
                if (it->word && it->start < at)
                    return s.lo + it->start;
            if (near.at_start && s.at_start)
                return 0;
        }
    }
}

}

void TextField::place_caret(std::size_t target, bool extend, bool wrap, Cx& cx) {
    if (!extend) {
        set_selection(target, target, false, wrap, cx);
        return;
    }
    std::size_t a = anchor();
    set_selection(std::min(a, target), std::max(a, target), target < a, wrap, cx);
}

void TextField::horizontal(bool right, bool extend, Cx& cx) {
    commit_composition(cx);
    std::size_t target;
    if (!extend && start < end)
        target = right ? end : start;
    else
        target = right ? next_grapheme_in(text, caret()) : previous_grapheme_in(text, caret());
    place_caret(target, extend, true, cx);
}


void TextField::by_word(bool right, bool extend, Cx& cx) {
    commit_composition(cx);
    std::size_t from = !extend && start < end ? (right ? end : start) : caret();
    place_caret(word_target(text, from, right, password), extend, true, cx);
}

void TextField::jump_to_text_edge(bool to_end, bool extend, Cx& cx) {
    commit_composition(cx);
    place_caret(to_end ? text.size() : 0, extend, true, cx);
}

std::optional<Shaped> TextField::shaped_for_last_layout(gui::Window& window) const {
    if (!last_layout)
        return std::nullopt;
    return shape(window, theme_in_force(window), last_layout->bounds.size.width);
}

TextField::VisualLine TextField::visual_line(std::size_t offset, gui::Window& window) const {
    auto shaped = shaped_for_last_layout(window);
    if (!shaped)
        return {line_start(text, offset), line_end(text, offset), false};
    auto const& g = shaped->geometry();
    auto const& row = g.rows[g.row_of(shaped->display.to_display(offset), after_wrap)];
    return {shaped->display.to_text_offset(row.start), shaped->display.to_text_offset(row.end), row.soft_wrapped};
}

void TextField::line_edge(bool to_end, bool extend, gui::Window& window, Cx& cx) {
    commit_composition(cx);
    auto line = visual_line(caret(), window);
    if (!to_end)
        place_caret(line.start, extend, true, cx);
    else
        place_caret(line.end, extend, !line.soft_wrapped, cx);
}

void TextField::vertical(int delta, bool extend, gui::Window& window, Cx& cx) {
    commit_composition(cx);
    std::size_t from = !extend && start < end ? (delta < 0 ? start : end) : caret();
    std::size_t fallback = delta < 0 ? 0 : text.size();
    auto shaped = is_multi_line() ? shaped_for_last_layout(window) : std::nullopt;
    if (!shaped) {
        place_caret(fallback, extend, true, cx);
        return;
    }
    auto const& g = shaped->geometry();
    auto pos = g.position(shaped->display.to_display(from), after_wrap);
    float goal = goal_x.value_or(pos.x);
    auto target_row = static_cast<long>(pos.row) + delta;
    if (target_row < 0 || target_row >= static_cast<long>(g.rows.size())) {
        place_caret(fallback, extend, true, cx);
    } else {
        auto hit = g.caret_at(goal, (static_cast<float>(target_row) + 0.5f) * g.line_height);
        place_caret(shaped->display.to_text_offset(hit.offset), extend, hit.after_wrap, cx);
    }
    goal_x = goal;
}

void TextField::delete_range(std::size_t from, std::size_t to, StepKind kind, Cx& cx) {
    if (start < end)
        edit(start, end, "", kind, cx);
    else
        edit(std::min(from, to), std::max(from, to), "", kind, cx);
}

void TextField::delete_by(Deletion what, gui::Window& window, Cx& cx) {
    commit_composition(cx);
    std::size_t c = caret();
    switch (what) {
    case Deletion::Backspace: return delete_range(previous_grapheme_in(text, c), c, StepKind::Backspace, cx);
    case Deletion::Delete: return delete_range(c, next_grapheme_in(text, c), StepKind::Delete, cx);
    case Deletion::WordLeft: return delete_range(word_target(text, c, false, password), c, StepKind::Other, cx);
    case Deletion::WordRight: return delete_range(c, word_target(text, c, true, password), StepKind::Other, cx);
    case Deletion::ToLineStart:
    case Deletion::ToLineEnd: break;
    }
    // At the visual line's edge the grapheme beyond it goes: the break, or the row's last character.
    auto line = visual_line(c, window);
    if (what == Deletion::ToLineStart)
        delete_range(c == line.start ? previous_grapheme_in(text, c) : line.start, c, StepKind::Other, cx);
    else
        delete_range(c, c == line.end ? next_grapheme_in(text, c) : line.end, StepKind::Other, cx);
}

// A key that confirms a composition does nothing else.
void TextField::enter_key(EnterKey which, gui::ActionControl& control, Cx& cx) {
    bool composing = before_composition.has_value();
    commit_composition(cx);
    if (composing)
        return;
    if (which == EnterKey::Enter && menu_shown())
        return pick_suggestion(suggesting->highlight, cx);
    if (which == EnterKey::CommandEnter) {
        if (!is_multi_line())
            return control.propagate();
        return submit(cx);
    }
    bool submits = !is_multi_line() || (which == EnterKey::Enter && submit_on_enter);
    if (submits)
        return submit(cx);
    edit(start, end, "\n", StepKind::Typing, cx);
}

void TextField::copy(gui::App& app) const {
    if (!password && start < end)
        app.write_clipboard_text(text.substr(start, end - start));
}

void TextField::cut(gui::App& app, Cx& cx) {
    if (password || start >= end)
        return;
    commit_composition(cx);
    app.write_clipboard_text(text.substr(start, end - start));
    edit(start, end, "", StepKind::Other, cx);
}

void TextField::paste(gui::App& app, Cx& cx) {
    auto clip = app.read_clipboard_text();
    if (!clip)
        return;
    commit_composition(cx);
    edit(start, end, *clip, StepKind::Other, cx);
}

void TextField::undo_redo(bool redo, Cx& cx) {
    if (disabled)
        return;
    commit_composition(cx);
    if (undo_by_owner) {
        cx.emit(FieldEvent{field_event::UndoAsked{redo}});
        return;
    }
    if (auto state = redo ? history.redo() : history.undo())
        restore(std::move(*state), cx);
}

}
