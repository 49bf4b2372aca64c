/*
 * Takes typed and composed text into a TextField and answers questions about its text, selection
 * and screen positions. Composing edits the text directly, without a history step, and keeps the
 * state from before it in `before_composition`; the insert or commit that ends it passes that
 * state to `apply`. Whether a composition is open is told by `before_composition`, since `marked`
 * is also empty while the composed text is. FieldSurface forwards to the field's own methods, and
 * Display maps between text and shown offsets.
 */
#include "ui/field/ime.h"

#include "ui/editing/text_input_answers.h"
#include "ui/field/edit.h"

#include "gui/window.h"

#include <algorithm>
#include <tuple>

namespace zorv_ui::field {

using Range = std::pair<std::size_t, std::size_t>;

// Does nothing unless a composition is open. Both members are emptied before `apply` runs, so by
// then the field no longer counts as composing.
void TextField::commit_composition(Cx& cx) {
    auto range = std::exchange(marked, std::nullopt);
    auto before = std::exchange(before_composition, std::nullopt);
    if (!before)
        return;
    // Without marked text the range is empty at the caret, and the step records only what the
    // composition took away.
    Range r = range.value_or(Range{end, end});
    auto composed = text.substr(r.first, r.second - r.first);
    auto ok = accepted(r.first, r.second, composed).value_or("");
    apply(r.first, r.second, ok, StepKind::Other, std::move(before), cx);
}

void TextField::insert_text(std::optional<Range> range, std::string_view typed_text, Cx& cx) {
    if (disabled)
        return;
    // An explicit range wins, then the marked text, then the selection.
    Range r = range ? *range : marked ? *marked : Range{start, end};
    auto filtered = typed(typed_text);
    std::size_t since = text.clamped(r.first);
    if (before_composition) {
        auto before = std::move(*before_composition);
        before_composition.reset();
        marked.reset();
        // The range may be stale or reversed: both ends are clamped to the text and the end is
        // held at or after the start.
        std::size_t s = text.clamped(r.first), e = std::max(s, text.clamped(r.second));
        apply(s, e, accepted(s, e, filtered).value_or(""), StepKind::Other, std::optional<TextState>(std::move(before)), cx);
    } else {
        // Input that the filter refuses entirely must not delete the selection. Empty input still
        // goes on, as it is a request to delete the range.
        if (!typed_text.empty() && filtered.empty())
            return;
        edit(r.first, r.second, filtered, StepKind::Typing, cx);
    }
    // Suggestions open only when the caret ends up past the place of the insertion, with nothing
    // selected. `since` was taken before the edit changed the text.
    if (end > since && !suggestions.empty() && !password && !numeric && !disabled && start == end) {
        // A trigger stands on the caret's line: only that line is read.
        auto const nl = text.rfind_before('\n', end);
        std::size_t const line = nl == FieldText::npos ? 0 : nl + 1;
        // Offsets go in relative to the line and come back so: with a line starting at byte 3, a
        // trigger found at 0 is stored as 3.
        if (auto opened = opened_by(text.substr(line, end - line), since > line ? since - line : 0, end - line, suggestions)) {
            suggesting = Suggesting{{}, {}, opened->list, line + opened->start, line + opened->end, 0};
            follow_suggestions(cx);
            cx.notify();
        }
    }
}

void TextField::set_marked_text(std::optional<Range> range, std::string_view typed_text,
                                std::optional<gui::Utf16Range> selected, Cx& cx) {
    if (disabled)
        return;
    Range r = range ? *range : marked ? *marked : Range{start, end};
    // Only the first call of a composition saves the state; saving it again would make undo return
    // to half-composed text.
    if (!before_composition) {
        history.close_last();
        before_composition = state();
    }
    auto shown = one_line(typed(typed_text));
    std::size_t s = text.clamped(r.first), e = std::max(s, text.clamped(r.second));
    text.replace(s, e - s, shown);
    // Replacing at byte 3 with 6 bytes marks 3 to 9. Empty text leaves no mark, but the
    // composition stays open until an insert or a commit.
    marked = shown.empty() ? std::nullopt : std::optional(Range{s, s + shown.size()});
    std::tie(start, end) = editing::selection_in_marked(shown, s, selected);
    reversed = false;
    after_wrap = true;
    goal_x.reset();
    after_change(cx, true);
}

void TextField::select_range(std::size_t s, std::size_t e, Cx& cx) {
    start = text.clamped(s);
    end = std::max(start, text.clamped(e));
    reversed = false;
    after_wrap = true;
    goal_x.reset();
    history.close_last();
    after_change(cx, true);
}

std::vector<gui::Bounds> TextField::range_bounds(std::size_t s, std::size_t e, gui::Bounds element,
                                                 gui::Window& window) const {
    auto theme = theme_in_force(window);
    auto shaped = shape(window, theme, element.size.width);
    auto const& g = shaped.geometry();
    gui::Point origin = element.origin - scroll_offset;
    // Ranges arrive in text offsets, while the geometry holds what is shown, such as a password's
    // bullets.
    auto [d0, d1] = shaped.display.to_display_range(s, e);
    std::vector<gui::Bounds> out;
    if (d0 < d1) {
        for (auto const& span : g.selection_spans(d0, d1, 0))
            out.push_back({{origin.x + span.x0, origin.y + span.row * g.line_height}, {span.x1 - span.x0, g.line_height}});
        return out;
    }
    // An empty range still answers with a rectangle of no width, at the caret's place.
    auto pos = g.position(d0, after_wrap);
    out.push_back({{origin.x + pos.x, origin.y + pos.row * g.line_height}, {0, g.line_height}});
    return out;
}

editing::TextReading FieldSurface::reading(TextField const& f) const {
    return {.text = f.text, .start = f.start, .end = f.end, .reversed = f.reversed, .marked = f.marked, .disabled = f.disabled};
}

std::string FieldSurface::text_of(TextField const& f, editing::ByteRange range) const {
    auto [s, e] = range;
    if (!f.password)
        return f.text.substr(s, e - s);
    // The count follows UTF-16 units so lengths match the platform's ranges: a character of two
    // units gives two bullets here, though the field draws one per grapheme.
    auto [u0, u1] = range_to_utf16(f.text, s, e);
    std::string out;
    for (std::size_t i = u0; i < u1; ++i)
        out += bullet;
    return out;
}

std::vector<gui::Bounds> FieldSurface::range_bounds(TextField const& f, editing::ByteRange range, gui::Window& window) const {
    return f.range_bounds(range.first, range.second, element, window);
}

std::optional<std::size_t> FieldSurface::offset_at(TextField const& f, gui::Point point, gui::Window& window) const {
    // Without a painted layout there are no bounds to measure the point from.
    if (!f.last_layout)
        return std::nullopt;
    auto theme = theme_in_force(window);
    auto shaped = f.shape(window, theme, f.last_layout->bounds.size.width);
    auto p = point - f.last_layout->bounds.origin + f.scroll_offset;
    auto hit = shaped.geometry().caret_at(p.x, p.y);
    return shaped.display.to_text_offset(hit.offset);
}

void FieldSurface::insert(TextField& f, std::optional<editing::ByteRange> range, std::string_view text, Cx& cx) const {
    f.insert_text(range, text, cx);
}

void FieldSurface::mark(TextField& f, std::optional<editing::ByteRange> range, std::string_view text,
                        std::optional<gui::Utf16Range> selected, Cx& cx) const {
    f.set_marked_text(range, text, selected, cx);
}

void FieldSurface::unmark(TextField& f, Cx& cx) const { f.commit_composition(cx); }

void FieldSurface::select(TextField& f, editing::ByteRange range, Cx& cx) const { f.select_range(range.first, range.second, cx); }

void FieldSurface::paste(TextField& f, std::string const& text, Cx& cx) const {
    // The commit comes first because it may move the selection that the paste replaces, and it
    // makes the composition an undo step of its own.
    f.commit_composition(cx);
    f.edit(f.start, f.end, text, StepKind::Other, cx);
}

}

template class zorv_ui::editing::TextInput<zorv_ui::field::FieldSurface>;
