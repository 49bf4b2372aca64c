// Typing, committed and marked text, and the input-method handler's answers.
#include "ui/editor/input.h"

#include "ui/editor/code/code.h"
#include "ui/editor/edits/text.h"

#include "ui/field/edit.h"

#include "gui/app.h"
#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::editor {

std::string typed_text(std::string_view text, bool keep_line_feeds) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto const c = static_cast<unsigned char>(text[i]);
        if (c < 32 && !(c == '\n' && keep_line_feeds))
            continue;
        if (c == 127)
            continue;
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
        if (c == 0xC2 && i + 1 < text.size()) {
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

Range ordered(std::string_view source, Range r) {
    std::size_t a = field::clamp(source, r.start), b = field::clamp(source, r.end);
    return {std::min(a, b), std::max(a, b)};
}

}

void Editor::type_text(std::optional<Range> range, std::string_view text, Cx& cx) {
    if (disabled)
        return;
    if (composing_from) {
        commit_text(range, text, cx);
        return;
    }
    auto r = ordered(source, range ? *range : marked ? *marked : Range{start, end});
    auto typed = typed_text(text, true);
    tell_input_method = true;
    if (typed.empty()) {
        cx.notify();
        return;
    }
    if (code_mode()) {
        apply(code::insert(doc(), r.start, r.end, typed), StepKind::Typing, cx);
        return;
    }
    bool const in_cell = cell_at(r.start).has_value();
    if (in_cell)
        typed = fit_into_cell(r.start, typed);
    apply(edits::insert(doc(), r.start, r.end, typed), StepKind::Typing, cx);
    if (start != end)
        return;
    std::size_t const caret = end;
    std::size_t const since = caret > typed.size() ? caret - typed.size() : 0;
    if (!suggestions.empty()) {
        // A trigger stands on the caret's line: only that line is read.
        std::size_t const line = field::line_start(source, caret);
        auto line_text = std::string_view(source).substr(line, caret - line);
        if (auto opened = field::opened_by(line_text, since > line ? since - line : 0, caret - line, suggestions)) {
            picker = Picker{picker::MenuKind::Suggestions, opened->list, line + opened->start, line + opened->end, 0};
            refresh_picker();
            cx.notify();
            return;
        }
    }
    auto triggers = page_triggers();
    if (auto menu = picker::opened_by(source, caret, typed, triggers)) {
        if (menu->kind == picker::MenuKind::Blocks && in_cell)
            return;
        picker = Picker{menu->kind, menu->list, menu->start, menu->end, 0};
        refresh_picker();
        cx.notify();
    }
}

void Editor::commit_text(std::optional<Range> range, std::string_view text, Cx& cx) {
    if (disabled)
        return;
    auto r = ordered(source, range ? *range : marked ? *marked : Range{start, end});
    auto typed = typed_text(text, false);
    if (!code_mode() && cell_at(r.start))
        typed = fit_into_cell(r.start, typed);
    auto next = source;
    next.replace(r.start, r.end - r.start, typed);
    marked.reset();
    std::size_t const caret = r.start + typed.size();
    apply({std::move(next), caret, caret}, StepKind::Other, cx);
    tell_input_method = true;
}

void Editor::mark_text(std::optional<Range> range, std::string_view text, std::optional<Range> selected_utf16, Cx& cx) {
    if (disabled)
        return;
    auto r = ordered(source, range ? *range : marked ? *marked : Range{start, end});
    if (!composing_from) {
        history.close_last();
        composing_from = state();
    }
    auto shown = field::one_line(typed_text(text, false));
    if (!code_mode() && cell_at(r.start))
        shown = fit_into_cell(r.start, shown);
    source.replace(r.start, r.end - r.start, shown);
    reveal_at = r.start + shown.size();
    reshape();
    marked = shown.empty() ? std::nullopt : std::optional(Range{r.start, r.start + shown.size()});
    if (selected_utf16) {
        std::size_t const units = field::to_utf16(shown, shown.size());
        std::size_t const a = std::min(selected_utf16->start, units), b = std::min(selected_utf16->end, units);
        start = r.start + field::from_utf16(shown, std::min(a, b));
        end = r.start + field::from_utf16(shown, std::max(a, b));
    } else {
        start = end = r.start + shown.size();
    }
    reversed = false;
    goal_x.reset();
    tell_input_method = true;
    refresh_picker();
    restart_blink(cx);
    cx.notify();
}

std::vector<gui::Bounds> Editor::range_bounds(std::size_t a, std::size_t b) const {
    std::vector<gui::Bounds> out;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        auto const& block = blocks[i];
        if (!edits::can_hold_caret(block) || i >= painted.size() || !painted[i])
            continue;
        if (!(block.content.start <= b && a <= block.content.end))
            continue;
        auto const& p = *painted[i];
        auto const& g = *p.geometry;
        std::size_t const da = block.to_display(std::max(a, block.content.start));
        std::size_t const db = block.to_display(std::min(b, block.content.end));
        auto const o = p.origin();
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

std::optional<std::pair<std::string, gui::Utf16Range>> EditorInput::text_for_range(gui::Utf16Range range) {
    auto strong = m_editor.upgrade();
    if (!strong)
        return std::nullopt;
    auto const& e = strong->read();
    auto [s, t] = field::range_from_utf16(e.source, range.start, range.end);
    auto [u0, u1] = field::range_to_utf16(e.source, s, t);
    return std::pair{e.source.substr(s, t - s), gui::Utf16Range{u0, u1}};
}

std::optional<gui::SelectedRange> EditorInput::selected_range(bool ignore_disabled) {
    auto strong = m_editor.upgrade();
    if (!strong)
        return std::nullopt;
    auto const& e = strong->read();
    if (e.disabled && !ignore_disabled)
        return std::nullopt;
    auto [u0, u1] = field::range_to_utf16(e.source, e.start, e.end);
    return gui::SelectedRange{{u0, u1}, e.reversed};
}

std::optional<gui::Utf16Range> EditorInput::marked_range() {
    auto strong = m_editor.upgrade();
    if (!strong || !strong->read().marked)
        return std::nullopt;
    auto const& e = strong->read();
    auto [u0, u1] = field::range_to_utf16(e.source, e.marked->start, e.marked->end);
    return gui::Utf16Range{u0, u1};
}

void EditorInput::unmark_text() {
    m_editor.update(m_window.app(), [](Editor& e, Cx& cx) { e.end_composition(cx); });
}

void EditorInput::replace_text_in_range(std::optional<gui::Utf16Range> range, std::string const& text) {
    m_editor.update(m_window.app(), [&](Editor& e, Cx& cx) {
        std::optional<Range> r;
        if (range) {
            auto [s, t] = field::range_from_utf16(e.source, range->start, range->end);
            r = Range{s, t};
        }
        e.type_text(r, text, cx);
    });
}

void EditorInput::replace_and_mark_text_in_range(std::optional<gui::Utf16Range> range, std::string const& text,
                                                 std::optional<gui::Utf16Range> selected) {
    m_editor.update(m_window.app(), [&](Editor& e, Cx& cx) {
        std::optional<Range> r, sel;
        if (range) {
            auto [s, t] = field::range_from_utf16(e.source, range->start, range->end);
            r = Range{s, t};
        }
        if (selected)
            sel = Range{selected->start, selected->end};
        e.mark_text(r, text, sel, cx);
    });
}

void EditorInput::select_range(gui::Utf16Range range) {
    m_editor.update(m_window.app(), [&](Editor& e, Cx& cx) {
        auto [s, t] = field::range_from_utf16(e.source, range.start, range.end);
        e.set_selection(s, t, false, cx);
    });
}

std::vector<gui::Bounds> EditorInput::selection_bounds(gui::Utf16Range range) {
    auto strong = m_editor.upgrade();
    if (!strong)
        return {};
    auto const& e = strong->read();
    auto [s, t] = field::range_from_utf16(e.source, range.start, range.end);
    return e.range_bounds(s, t);
}

std::optional<gui::Bounds> EditorInput::bounds_for_range(gui::Utf16Range range) {
    auto rects = selection_bounds(range);
    if (rects.empty())
        return std::nullopt;
    float l = rects[0].left(), t = rects[0].top(), r = rects[0].right(), b = rects[0].bottom();
    for (auto const& x : rects) {
        l = std::min(l, x.left());
        t = std::min(t, x.top());
        r = std::max(r, x.right());
        b = std::max(b, x.bottom());
    }
    return gui::Bounds{{l, t}, {r - l, b - t}};
}

std::optional<std::size_t> EditorInput::character_index_for_point(gui::Point point) {
    auto strong = m_editor.upgrade();
    if (!strong)
        return std::nullopt;
    auto const& e = strong->read();
    auto o = e.offset_at(point);
    if (!o)
        return std::nullopt;
    return field::to_utf16(e.source, *o);
}

std::size_t EditorInput::text_length() {
    auto strong = m_editor.upgrade();
    return strong ? field::to_utf16(strong->read().source, strong->read().source.size()) : 0;
}

bool EditorInput::accepts_text_input() {
    auto strong = m_editor.upgrade();
    return strong && !strong->read().disabled;
}

void EditorInput::paste() {
    auto text = m_window.app().read_clipboard_text();
    if (!text)
        return;
    m_editor.update(m_window.app(), [&](Editor& e, Cx& cx) {
        if (!e.disabled)
            e.paste_text(*text, cx);
    });
}

}
