#include "ui/field/ime.h"

#include "ui/field/edit.h"

#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::field {

using Range = std::pair<std::size_t, std::size_t>;

void TextField::commit_composition(Cx& cx) {
    auto range = std::exchange(marked, std::nullopt);
    auto before = std::exchange(before_composition, std::nullopt);
    if (!before)
        return;
    Range r = range.value_or(Range{end, end});
    auto composed = text.substr(r.first, r.second - r.first);
    auto ok = accepted(r.first, r.second, composed).value_or("");
    apply(r.first, r.second, ok, StepKind::Other, std::move(before), cx);
}

void TextField::insert_text(std::optional<Range> range, std::string_view typed_text, Cx& cx) {
    if (disabled)
        return;
    Range r = range ? *range : marked ? *marked : Range{start, end};
    auto filtered = typed(typed_text);
    std::size_t since = text.clamped(r.first);
    if (before_composition) {
        auto before = std::move(*before_composition);
        before_composition.reset();
        marked.reset();
        std::size_t s = text.clamped(r.first), e = std::max(s, text.clamped(r.second));
        apply(s, e, accepted(s, e, filtered).value_or(""), StepKind::Other, std::optional<TextState>(std::move(before)), cx);
    } else {
        if (!typed_text.empty() && filtered.empty())
            return;
        edit(r.first, r.second, filtered, StepKind::Typing, cx);
    }
    if (end > since && !suggestions.empty() && !password && !numeric && !disabled && start == end) {
        // A trigger stands on the caret's line: only that line is read.
        auto const nl = text.rfind_before('\n', end);
        std::size_t const line = nl == FieldText::npos ? 0 : nl + 1;
        if (auto opened = opened_by(text.substr(line, end - line), since > line ? since - line : 0, end - line, suggestions)) {
            suggesting = Suggesting{{}, {}, opened->list, line + opened->start, line + opened->end, 0};
            follow_suggestions(cx);
            cx.notify();
        }
    }
}

void TextField::set_marked_text(std::optional<Range> range, std::string_view typed_text,
                                std::optional<Range> selected_utf16, Cx& cx) {
    if (disabled)
        return;
    Range r = range ? *range : marked ? *marked : Range{start, end};
    if (!before_composition) {
        history.close_last();
        before_composition = state();
    }
    auto shown = one_line(typed(typed_text));
    std::size_t s = text.clamped(r.first), e = std::max(s, text.clamped(r.second));
    text.replace(s, e - s, shown);
    marked = shown.empty() ? std::nullopt : std::optional(Range{s, s + shown.size()});
    if (selected_utf16) {
        std::size_t units = to_utf16(shown, shown.size());
        std::size_t a = std::min(selected_utf16->first, units), b = std::min(selected_utf16->second, units);
        start = s + from_utf16(shown, std::min(a, b));
        end = s + from_utf16(shown, std::max(a, b));
    } else {
        start = end = s + shown.size();
    }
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
    auto [d0, d1] = shaped.display.to_display_range(s, e);
    std::vector<gui::Bounds> out;
    if (d0 < d1) {
        for (auto const& span : g.selection_spans(d0, d1, 0))
            out.push_back({{origin.x + span.x0, origin.y + span.row * g.line_height}, {span.x1 - span.x0, g.line_height}});
        return out;
    }
    auto pos = g.position(d0, after_wrap);
    out.push_back({{origin.x + pos.x, origin.y + pos.row * g.line_height}, {0, g.line_height}});
    return out;
}

template<class F>
auto FieldInput::read(F&& f) -> decltype(f(std::declval<TextField const&>())) {
    auto strong = m_field.upgrade();
    if (!strong)
        return {};
    return f(strong->read());
}

std::optional<std::pair<std::string, gui::Utf16Range>> FieldInput::text_for_range(gui::Utf16Range range) {
    return read([&](TextField const& f) -> std::optional<std::pair<std::string, gui::Utf16Range>> {
        auto [s, e] = range_from_utf16(f.text, range.start, range.end);
        auto [u0, u1] = range_to_utf16(f.text, s, e);
        std::string out = f.password ? std::string() : f.text.substr(s, e - s);
        if (f.password)
            for (std::size_t i = u0; i < u1; ++i)
                out += bullet;
        return std::pair{out, gui::Utf16Range{u0, u1}};
    });
}

std::optional<gui::SelectedRange> FieldInput::selected_range(bool ignore_disabled) {
    return read([&](TextField const& f) -> std::optional<gui::SelectedRange> {
        if (f.disabled && !ignore_disabled)
            return std::nullopt;
        auto [u0, u1] = range_to_utf16(f.text, f.start, f.end);
        return gui::SelectedRange{{u0, u1}, f.reversed};
    });
}

std::optional<gui::Utf16Range> FieldInput::marked_range() {
    return read([&](TextField const& f) -> std::optional<gui::Utf16Range> {
        if (!f.marked)
            return std::nullopt;
        auto [u0, u1] = range_to_utf16(f.text, f.marked->first, f.marked->second);
        return gui::Utf16Range{u0, u1};
    });
}

void FieldInput::unmark_text() {
    m_field.update(m_window.app(), [](TextField& f, Cx& cx) { f.commit_composition(cx); });
}

void FieldInput::replace_text_in_range(std::optional<gui::Utf16Range> range, std::string const& text) {
    m_field.update(m_window.app(), [&](TextField& f, Cx& cx) {
        std::optional<Range> r;
        if (range)
            r = range_from_utf16(f.text, range->start, range->end);
        f.insert_text(r, text, cx);
    });
}

void FieldInput::replace_and_mark_text_in_range(std::optional<gui::Utf16Range> range, std::string const& text,
                                                std::optional<gui::Utf16Range> selected) {
    m_field.update(m_window.app(), [&](TextField& f, Cx& cx) {
        std::optional<Range> r, sel;
        if (range)
            r = range_from_utf16(f.text, range->start, range->end);
        if (selected)
            sel = Range{selected->start, selected->end};
        f.set_marked_text(r, text, sel, cx);
    });
}

void FieldInput::select_range(gui::Utf16Range range) {
    m_field.update(m_window.app(), [&](TextField& f, Cx& cx) {
        auto [s, e] = range_from_utf16(f.text, range.start, range.end);
        f.select_range(s, e, cx);
    });
}

std::vector<gui::Bounds> FieldInput::selection_bounds(gui::Utf16Range range) {
    return read([&](TextField const& f) {
        auto [s, e] = range_from_utf16(f.text, range.start, range.end);
        return f.range_bounds(s, e, m_element, m_window);
    });
}

std::optional<gui::Bounds> FieldInput::bounds_for_range(gui::Utf16Range range) {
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

std::optional<std::size_t> FieldInput::character_index_for_point(gui::Point point) {
    return read([&](TextField const& f) -> std::optional<std::size_t> {
        if (!f.last_layout)
            return std::nullopt;
        auto theme = theme_in_force(m_window);
        auto shaped = f.shape(m_window, theme, f.last_layout->bounds.size.width);
        auto p = point - f.last_layout->bounds.origin + f.scroll_offset;
        auto hit = shaped.geometry().caret_at(p.x, p.y);
        return to_utf16(f.text, shaped.display.to_text_offset(hit.offset));
    });
}

std::size_t FieldInput::text_length() {
    return read([](TextField const& f) { return to_utf16(f.text, f.text.size()); });
}

bool FieldInput::accepts_text_input() {
    return read([](TextField const& f) { return !f.disabled; });
}

void FieldInput::paste() {
    auto text = m_window.app().read_clipboard_text();
    if (!text)
        return;
    m_field.update(m_window.app(), [&](TextField& f, Cx& cx) {
        f.commit_composition(cx);
        f.edit(f.start, f.end, *text, StepKind::Other, cx);
    });
}

void FieldInput::reset() {}

}
