/*
 * Typed changes run from edit() through accepted(), which filters them, to apply(), which writes
 * the text, records the undo step and emits Changed. set_text(), merge_in() and restore() write
 * the text by their own routes and differ in the history: set_text() clears it, merge_in() tells
 * it of an outside change, and restore() leaves it untouched. Positions are clamped again after
 * the text is replaced, because a character boundary in the old text may fall inside a character
 * of the new one.
 */
#include "ui/field/text_field.h"

#include "ui/field/edit.h"

#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::field {

TextField TextField::make(gui::Window& window) {
    TextField f;
    f.focus_handle = window.focus_handle(true);
    return f;
}

TextField TextField::multi_line(std::size_t min_rows, std::size_t max_rows) && {
    // The minimum is at least 1 and the maximum is raised to it: (0, 0) gives 1 to 1 and (5, 3)
    // gives 5 to 5.
    std::size_t lo = std::max<std::size_t>(min_rows, 1);
    lines = Rows{lo, std::max(max_rows, lo)};
    return std::move(*this);
}

void TextField::after_change(Cx& cx, bool reveal) {
    follow_suggestions(cx);
    // A selection becomes the primary selection, as in every desktop text field; a
    // password field's never does.
    if (!password && start < end && end <= text.size())
        if (auto picked = text.substr(start, end - start); cx.app().primary_text() != picked)
            cx.app().set_primary_text(std::move(picked));
    // A call with false leaves an earlier request to reveal the caret standing.
    if (reveal)
        reveal_caret = true;
    restart_blink(cx);
    cx.notify();
}

void TextField::set_placeholder(std::string value, Cx& cx) {
    placeholder = std::move(value);
    cx.notify();
}

void TextField::set_cursors(std::vector<Cursor> list, Cx& cx) {
    if (list == cursors)
        return;
    cursors = std::move(list);
    cx.notify();
}

void TextField::set_disabled(bool value, Cx& cx) {
    if (value == disabled)
        return;
    commit_composition(cx);
    disabled = value;
    drag_gesture.reset();
    if (disabled && focused) {
        // With the flag down here, a later focus_out() returns early, so Blurred is not emitted
        // twice.
        focused = false;
        cx.emit(FieldEvent{field_event::Blurred{}});
    }
    after_change(cx, false);
}

void TextField::set_suggestions(std::vector<SuggestionList> lists, Cx& cx) {
    if (lists == suggestions)
        return;
    suggestions = std::move(lists);
    follow_suggestions(cx);
    cx.notify();
}

// No value means the input is refused, while an empty string is a valid deletion. A numeric field
// judges the input together with the text on both sides of the range it replaces.
std::optional<std::string> TextField::accepted(std::size_t s, std::size_t e, std::string_view typed) const {
    std::string out = is_multi_line() ? unix_newlines(typed) : one_line(typed);
    if (!numeric || out.empty())
        return out;
    auto kept = number(text.substr(0, s), out, text.substr(e));
    if (kept.empty())
        return std::nullopt;
    return kept;
}

void TextField::edit(std::size_t s, std::size_t e, std::string_view typed, StepKind kind, Cx& cx) {
    if (disabled)
        return;
    // Ending the composition can change the text, so the positions are clamped after it.
    commit_composition(cx);
    s = text.clamped(s);
    // A range given backwards becomes an insertion point: 7 and 3 in a long enough text give 7 and
    // 7.
    e = std::max(s, text.clamped(e));
    auto ok = accepted(s, e, typed);
    if (!ok || (ok->empty() && s == e))
        return;
    apply(s, e, *ok, kind, std::nullopt, cx);
}

void TextField::apply(std::size_t s, std::size_t e, std::string_view inserted, StepKind kind,
                      std::optional<TextState> composed_from, Cx& cx) {
    Selection before = composed_from ? Selection{composed_from->start, composed_from->end, composed_from->reversed}
                                     : Selection{start, end, reversed};
    // The removed bytes are copied out before replace() overwrites them.
    Replacement change{s, text.substr(s, e - s), std::string(inserted)};
    text.replace(s, e - s, inserted);
    // The text already holds marked text from the composition, so the step is worked out against
    // the text from before it began. Undo then takes back the composition as a whole.
    if (composed_from)
        change = shared_replacement(composed_from->text, text);
    start = end = s + inserted.size();
    reversed = false;
    after_wrap = true;
    goal_x.reset();
    marked.reset();
    // Typing the same bytes over a selection adds no step and no event, but the caret still moves
    // behind them.
    if (change.removed != change.inserted) {
        history.record(std::move(change), before, Selection{start, end, reversed}, kind);
        cx.emit(FieldEvent{field_event::Changed{text}});
    }
    after_change(cx, true);
}

void TextField::set_text(std::string_view value, Cx& cx) {
    auto normal = is_multi_line() ? unix_newlines(value) : one_line(value);
    if (normal == text && !marked)
        return;
    close_suggestions(cx);
    marked.reset();
    before_composition.reset();
    drag_gesture.reset();
    // Read before the text is replaced. A caret at the end stays at the end: from 3 in "abc" it
    // goes to 6 in "abcdef", while a caret at 1 stays at 1.
    bool caret_at_end = start == end && end == text.size();
    text = std::move(normal);
    history.clear();
    if (caret_at_end) {
        start = end = text.size();
    } else {
        start = text.clamped(start);
        end = text.clamped(end);
    }
    reversed = reversed && start < end;
    goal_x.reset();
    after_change(cx, true);
}

void TextField::merge_in(std::string_view newer, Cx& cx) {
    if (newer == text || marked)
        return;
    // The selection is carried through the difference between the two texts, so this and the
    // history's replacement need the old text still in place.
    auto const c = follow_change(text, newer);
    std::size_t s = carried(c, start), e = carried(c, end);
    history.changed_outside(replacement_between(text.view(), newer));
    text = FieldText(newer);
    start = text.clamped(s);
    end = std::max(start, text.clamped(e));
    reversed = reversed && start < end;
    goal_x.reset();
    history.close_last();
    follow_suggestions(cx);
    cx.notify();
}

void TextField::restore(Undoing const& undoing, Cx& cx) {
    // A step that reaches past the text is cut to it: at 10 with length 4 in a text of 8 bytes
    // becomes 8 and 0.
    std::size_t const at = std::min(undoing.at, text.size());
    std::size_t const length = std::min(undoing.length, text.size() - at);
    bool differs = text.compare(at, length, undoing.text) != 0;
    text.replace(at, length, undoing.text);
    start = text.clamped(undoing.selection.start);
    end = std::max(start, text.clamped(undoing.selection.end));
    reversed = undoing.selection.reversed && start < end;
    marked.reset();
    drag_gesture.reset();
    after_wrap = true;
    goal_x.reset();
    if (differs)
        cx.emit(FieldEvent{field_event::Changed{text}});
    after_change(cx, true);
}

void TextField::submit(Cx& cx) {
    close_suggestions(cx);
    history.close_last();
    cx.emit(FieldEvent{field_event::Submitted{text.str()}});
}

void TextField::set_selection(std::size_t s, std::size_t e, bool rev, bool wrap, Cx& cx) {
    start = text.clamped(std::min(s, e));
    end = text.clamped(std::max(s, e));
    reversed = rev && start < end;
    after_wrap = wrap;
    goal_x.reset();
    history.close_last();
    after_change(cx, true);
}

void TextField::select_all(Cx& cx) {
    commit_composition(cx);
    set_selection(0, text.size(), false, true, cx);
}

}
