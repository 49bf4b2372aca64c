// text_input_answers: how TextInput answers each request of the input method, for the one
// unit per surface that instantiates it (`template class editing::TextInput<…>;`).
#pragma once

#include "ui/editing/text_input.h"
#include "ui/editing/utf16.h"

#include "gui/app.h"
#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::editing {

// Upgrading the weak handle keeps the entity alive for the whole call, so the text borrowed in the
// reading stays valid while f runs. When the upgrade fails, the value-initialised result is what
// the platform gets: no value, no rectangles, a length of 0 or false, depending on the request.
template<class Surface>
template<class F>
auto TextInput<Surface>::read(F&& f) -> decltype(f(std::declval<Entity const&>(), std::declval<TextReading const&>())) {
    auto strong = m_entity.upgrade();
    if (!strong)
        return {};
    auto const& entity = strong->read();
    return f(entity, m_surface.reading(entity));
}

template<class Surface>
template<class F>
void TextInput<Surface>::change_at(std::optional<gui::Utf16Range> range, F&& f) {
    m_entity.update(m_window.app(), [&](Entity& entity, Cx& cx) {
        std::optional<ByteRange> bytes;
        // The offsets are worked out before f runs, because they count in the text as it stands
        // before the change.
        if (range)
            bytes = range_from_utf16(m_surface.reading(entity).text, range->start, range->end);
        f(entity, bytes, cx);
    });
}

// The range handed back is converted from the bytes really read, so it can differ from the one
// asked for. In "a😀b", a request for 2 to 3 begins inside the surrogate pair, reads bytes 1 to 5
// and reports 1 to 3. A range past the end is cut to the text in the same way.
template<class Surface>
std::optional<std::pair<std::string, gui::Utf16Range>> TextInput<Surface>::text_for_range(gui::Utf16Range range) {
    return read([&](Entity const& e, TextReading const& r) -> std::optional<std::pair<std::string, gui::Utf16Range>> {
        auto bytes = range_from_utf16(r.text, range.start, range.end);
        auto [u0, u1] = range_to_utf16(r.text, bytes.first, bytes.second);
        return std::pair{m_surface.text_of(e, bytes), gui::Utf16Range{u0, u1}};
    });
}

template<class Surface>
std::optional<gui::SelectedRange> TextInput<Surface>::selected_range(bool ignore_disabled) {
    return read([&](Entity const&, TextReading const& r) -> std::optional<gui::SelectedRange> {
        // A disabled surface reports no selection at all, unless the caller asks to look past
        // that; the other reads here still answer with their text and ranges.
        if (r.disabled && !ignore_disabled)
            return std::nullopt;
        auto [u0, u1] = range_to_utf16(r.text, r.start, r.end);
        return gui::SelectedRange{{u0, u1}, r.reversed};
    });
}

template<class Surface>
std::optional<gui::Utf16Range> TextInput<Surface>::marked_range() {
    return read([](Entity const&, TextReading const& r) -> std::optional<gui::Utf16Range> {
        if (!r.marked)
            return std::nullopt;
        auto [u0, u1] = range_to_utf16(r.text, r.marked->first, r.marked->second);
        return gui::Utf16Range{u0, u1};
    });
}

template<class Surface>
void TextInput<Surface>::unmark_text() {
    m_entity.update(m_window.app(), [&](Entity& e, Cx& cx) { m_surface.unmark(e, cx); });
}

template<class Surface>
void TextInput<Surface>::replace_text_in_range(std::optional<gui::Utf16Range> range, std::string const& text) {
    change_at(range, [&](Entity& e, std::optional<ByteRange> bytes, Cx& cx) { m_surface.insert(e, bytes, text, cx); });
}

template<class Surface>
void TextInput<Surface>::replace_and_mark_text_in_range(std::optional<gui::Utf16Range> range, std::string const& text,
                                                        std::optional<gui::Utf16Range> selected) {
    change_at(range, [&](Entity& e, std::optional<ByteRange> bytes, Cx& cx) { m_surface.mark(e, bytes, text, selected, cx); });
}

template<class Surface>
void TextInput<Surface>::select_range(gui::Utf16Range range) {
    // The range is passed in as a value, not as none, so change_at has always filled bytes by the
    // time it is dereferenced.
    change_at(range, [&](Entity& e, std::optional<ByteRange> bytes, Cx& cx) { m_surface.select(e, *bytes, cx); });
}

// Answers for whichever range is asked, not just the current selection; bounds_for_range builds on
// it.
template<class Surface>
std::vector<gui::Bounds> TextInput<Surface>::selection_bounds(gui::Utf16Range range) {
    return read([&](Entity const& e, TextReading const& r) {
        return m_surface.range_bounds(e, range_from_utf16(r.text, range.start, range.end), m_window);
    });
}

template<class Surface>
std::optional<gui::Bounds> TextInput<Surface>::bounds_for_range(gui::Utf16Range range) {
    auto rects = selection_bounds(range);
    if (rects.empty())
        return std::nullopt;
    // The union starts from the first rectangle rather than from zeros, which would stretch the
    // result to the window's origin. A range wrapped over two lines gives one box around both.
    float l = rects[0].left(), t = rects[0].top(), r = rects[0].right(), b = rects[0].bottom();
    for (auto const& x : rects) {
        l = std::min(l, x.left());
        t = std::min(t, x.top());
        r = std::max(r, x.right());
        b = std::max(b, x.bottom());
    }
    return gui::Bounds{{l, t}, {r - l, b - t}};
}

template<class Surface>
std::optional<std::size_t> TextInput<Surface>::character_index_for_point(gui::Point point) {
    return read([&](Entity const& e, TextReading const& r) -> std::optional<std::size_t> {
        auto offset = m_surface.offset_at(e, point, m_window);
        if (!offset)
            return std::nullopt;
        // The surface finds a byte offset, while the platform expects an index in code units: in
        // "é😀a", byte 6 becomes 3.
        return to_utf16(r.text, *offset);
    });
}

template<class Surface>
std::size_t TextInput<Surface>::text_length() {
    return read([](Entity const&, TextReading const& r) { return to_utf16(r.text, r.text.size()); });
}

template<class Surface>
bool TextInput<Surface>::accepts_text_input() {
    // For a dropped entity the empty answer is false, so no input is accepted.
    return read([](Entity const&, TextReading const& r) { return !r.disabled; });
}

template<class Surface>
void TextInput<Surface>::paste() {
    auto text = m_window.app().read_clipboard_text();
    // A clipboard without text ends here, before the entity is updated.
    if (!text)
        return;
    m_entity.update(m_window.app(), [&](Entity& e, Cx& cx) { m_surface.paste(e, *text, cx); });
}

}
