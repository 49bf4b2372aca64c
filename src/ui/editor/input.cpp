// Typing, committed and marked text, and how the editor answers the input method.
#include "ui/editor/input.h"

#include "ui/editor/code/code.h"
#include "ui/editor/edits/text.h"

#include "ui/editing/text_input_answers.h"
#include "ui/field/edit.h"

#include <algorithm>
#include <tuple>

namespace zorv_ui::editor {

std::string typed_text(std::string_view text, bool keep_line_feeds) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto const c = static_cast<unsigned char>(text[i]);
        // Tabs and carriage returns go too: "a\tb\r\nc" becomes "ab\nc" with line feeds kept and
        // "abc" without.
        if (c < 32 && !(c == '\n' && keep_line_feeds))
            continue;
        if (c == 127)
            continue;
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
        if (c == 0xC2 && i + 1 < text.size()) {
            // Only the pair is dropped. C2 A0, the no-break space, has a second byte above 9F and
            // stays.
            auto const n = static_cast<unsigned char>(text[i + 1]);
            if (n >= 0x80 && n <= 0x9F) {
                ++i;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
    return out;
}

namespace {

// Input method ranges may come in either order. With the smaller end first, `r.end - r.start`
// cannot wrap below zero in the callers.
Range ordered(std::string_view source, Range r) {
    std::size_t a = field::clamp(source, r.start), b = field::clamp(source, r.end);
    return {std::min(a, b), std::max(a, b)};
}

}

// Replaces the given range, else the marked text, else the selection. During a composition the
// text goes to commit_text instead, which drops line feeds and opens no picker.
void Editor::type_text(std::optional<Range> range, std::string_view text, Cx& cx) {
    if (disabled)
        return;
    if (composing_from) {
        commit_text(range, text, cx);
        return;
    }
    auto r = ordered(source, range ? *range : marked ? *marked : Range{start, end});
    auto typed = typed_text(text, true);
    // Set before the empty check, so it also holds when filtering left nothing to insert.
    tell_input_method = true;
    if (typed.empty()) {
        cx.notify();
        return;
    }
    if (code_mode()) {
        // Code mode returns here, so neither suggestions nor page triggers open in it.
        apply(code::insert(doc(), r.start, r.end, typed), StepKind::Typing, cx);
        return;
    }
    // Asked before the edit, because `r.start` is an offset into the old source. The answer is
    // used again below for the block menu.
    bool const in_cell = cell_at(r.start).has_value();
    if (in_cell)
        typed = fit_into_cell(r.start, typed);
    apply(edits::insert(doc(), r.start, r.end, typed), StepKind::Typing, cx);
    if (start != end)
        return;
    std::size_t const caret = end;
    // Where the typed text begins if it ends at the caret, held at 0 when the caret is nearer the
    // start than that. A caret at 12 after one typed byte gives 11.
    std::size_t const since = caret > typed.size() ? caret - typed.size() : 0;
    if (!suggestions.empty()) {
        // A trigger stands on the caret's line: only that line is read.
        std::size_t const line = field::line_start(source, caret);
        auto line_text = std::string_view(source).substr(line, caret - line);
        if (auto opened = field::opened_by(line_text, since > line ? since - line : 0, caret - line, suggestions)) {
            // The offsets found are relative to the line, so `line` is added back: a trigger at 3
            // in a line starting at 100 is stored as 103. Returning here gives suggestion lists
            // precedence over the page triggers and the insert menu.
            picker = Picker{picker::MenuKind::Suggestions, opened->list, line + opened->start, line + opened->end, 0};
            refresh_picker();
            cx.notify();
            return;
        }
    }
    auto triggers = page_triggers();
    if (auto menu = picker::opened_by(source, caret, typed, triggers)) {
        // The block menu does not open inside a table cell; the typed text stays as it is.
        if (menu->kind == picker::MenuKind::Blocks && in_cell)
            return;
        picker = Picker{menu->kind, menu->list, menu->start, menu->end, 0};
        refresh_picker();
        cx.notify();
    }
}

// Empty text still replaces the range, so committing nothing removes the marked text.
void Editor::commit_text(std::optional<Range> range, std::string_view text, Cx& cx) {
    if (disabled)
        return;
    auto r = ordered(source, range ? *range : marked ? *marked : Range{start, end});
    auto typed = typed_text(text, false);
    if (!code_mode() && cell_at(r.start))
        typed = fit_into_cell(r.start, typed);
    // The edit is made on a copy, so `source` still holds the old text when apply is called.
    auto next = source;
    next.replace(r.start, r.end - r.start, typed);
    marked.reset();
    std::size_t const caret = r.start + typed.size();
    apply({std::move(next), caret, caret}, StepKind::Other, cx);
    tell_input_method = true;
}

// Shows provisional text by changing `source` directly instead of through apply. Each call
// replaces what the last one marked: "k" at 5 marks [5, 6), and a following call without a range
// replaces those bytes.
void Editor::mark_text(std::optional<Range> range, std::string_view text, std::optional<gui::Utf16Range> selected, Cx& cx) {
    if (disabled)
        return;
    auto r = ordered(source, range ? *range : marked ? *marked : Range{start, end});
    // Only the first call of a composition saves the state, before its text enters the source.
    // Later calls must not overwrite it, or the text from before the composition would be lost.
    if (!composing_from) {
        history.close_last();
        composing_from = state();
    }
    auto shown = field::one_line(typed_text(text, false));
    if (!code_mode() && cell_at(r.start))
        shown = fit_into_cell(r.start, shown);
    source.replace(r.start, r.end - r.start, shown);
    // Both this offset and reshape belong to the new text, so they follow the replacement.
    reveal_at = r.start + shown.size();
    reshape();
    // Empty text leaves no marked range, but `composing_from` stays set, so the composition is
    // still open.
    marked = shown.empty() ? std::nullopt : std::optional(Range{r.start, r.start + shown.size()});
    std::tie(start, end) = editing::selection_in_marked(shown, r.start, selected);
    reversed = false;
    goal_x.reset();
    tell_input_method = true;
    refresh_picker();
    restart_blink(cx);
    cx.notify();
}

// Gives rectangles for [a, b] block by block, with source offsets turned into display offsets.
// Blocks without a painted entry are skipped, so the result may be empty.
std::vector<gui::Bounds> Editor::range_bounds(std::size_t a, std::size_t b) const {
    std::vector<gui::Bounds> out;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        auto const& block = blocks[i];
        if (!edits::can_hold_caret(block) || i >= painted.size() || !painted[i])
            continue;
        // Both ends count as touching, so a caret at the very start or end of a block still gets a
        // rectangle.
        if (!(block.content.start <= b && a <= block.content.end))
            continue;
        auto const& p = *painted[i];
        auto const& g = *p.geometry;
        // The range is cut to the block's content: for content 10 to 20, a request for 15 to 30
        // measures 15 to 20.
        std::size_t const da = block.to_display(std::max(a, block.content.start));
        std::size_t const db = block.to_display(std::min(b, block.content.end));
        auto const o = p.origin();
        // Nothing visible lies between the ends, as with a caret, so the answer is a rectangle of
        // no width and one line's height.
        if (da == db) {
            auto pos = g.position(da, true);
            out.push_back({{o.x + pos.x, o.y + static_cast<float>(pos.row) * g.line_height}, {0, g.line_height}});
            continue;
        }
        for (auto const& s : g.selection_spans(da, db, 0))
            out.push_back({{o.x + s.x0, o.y + static_cast<float>(s.row) * g.line_height}, {s.x1 - s.x0, g.line_height}});
    }
    return out;
}

namespace {

// A missing range stays missing, which lets type_text and mark_text fall back to the marked text
// or the selection.
std::optional<Range> in_source(std::optional<editing::ByteRange> range) {
    if (!range)
        return std::nullopt;
    return Range{range->first, range->second};
}

}

editing::TextReading EditorSurface::reading(Editor const& e) const {
    std::optional<editing::ByteRange> marked;
    if (e.marked)
        marked = editing::ByteRange{e.marked->start, e.marked->end};
    return {.text = e.source, .start = e.start, .end = e.end, .reversed = e.reversed, .marked = marked, .disabled = e.disabled};
}

// The range must be ordered and start within the source, as substr throws when its start is past
// the end.
std::string EditorSurface::text_of(Editor const& e, editing::ByteRange range) const {
    return e.source.substr(range.first, range.second - range.first);
}

std::vector<gui::Bounds> EditorSurface::range_bounds(Editor const& e, editing::ByteRange range, gui::Window&) const {
    return e.range_bounds(range.first, range.second);
}

std::optional<std::size_t> EditorSurface::offset_at(Editor const& e, gui::Point point, gui::Window&) const {
    return e.offset_at(point);
}

void EditorSurface::insert(Editor& e, std::optional<editing::ByteRange> range, std::string_view text, Cx& cx) const {
    e.type_text(in_source(range), text, cx);
}

void EditorSurface::mark(Editor& e, std::optional<editing::ByteRange> range, std::string_view text,
                         std::optional<gui::Utf16Range> selected, Cx& cx) const {
    e.mark_text(in_source(range), text, selected, cx);
}

void EditorSurface::unmark(Editor& e, Cx& cx) const { e.end_composition(cx); }

void EditorSurface::select(Editor& e, editing::ByteRange range, Cx& cx) const {
    e.set_selection(range.first, range.second, false, cx);
}

// type_text and mark_text test `disabled` themselves; for pasting the test is made here, before
// the call.
void EditorSurface::paste(Editor& e, std::string const& text, Cx& cx) const {
    if (!e.disabled)
        e.paste_text(text, cx);
}

}

// The header declares this instantiation extern, so the template's members are generated here for
// the files that include it.
template class zorv_ui::editing::TextInput<zorv_ui::editor::EditorSurface>;
