// The pointer commands of the field: press (focus, caret, double and triple clicks),
// the drag that extends by the pressed unit, and the wheel.
#include "ui/field/text_field.h"

#include "ui/field/edit.h"

#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::field {

// Words are looked up by `character`, the others by `caret_at`. A caret offset at the end of a
// word already belongs to the next segment, so looking up the word there could pick the wrong one.
std::pair<std::size_t, std::size_t> TextField::unit_range(DragUnit unit, std::size_t caret_at,
                                                          std::size_t character) const {
    if (unit == DragUnit::Character)
        return {caret_at, caret_at};
    // A password counts as one single word, as it does for the word keys, so a double click shows
    // nothing of where its words end.
    if (unit == DragUnit::Word)
        return password ? std::pair<std::size_t, std::size_t>{0, text.size()} : word_at(text, character);
    if (!is_multi_line())
        return {0, text.size()};
    // The unit is the line between breaks, not the wrapped row, and it takes its break along: in
    // "ab\ncd", caret_at 1 gives 0 to 3, while caret_at 4 gives 3 to 5, as the last line has no
    // break.
    std::size_t e = line_end(text, caret_at);
    return {line_start(text, caret_at), e < text.size() ? e + 1 : e};
}

// Common start of press and paste_primary. With no layout yet it returns nothing, though focus has
// already moved and the composition has ended.
std::optional<TextField::Pressed> TextField::pressed_at(gui::Point position, gui::Window& window, Cx& cx) {
    if (disabled)
        return std::nullopt;
    if (!window.is_focused(focus_handle)) {
        focus_from_press = true;
        window.focus(focus_handle, gui::InputSource::Pointer);
    }
    // Comes before shaping, so that the offsets read from the shaped text fit the field as it is
    // once the composition has ended.
    commit_composition(cx);
    auto shaped = shaped_for_last_layout(window);
    if (!shaped)
        return std::nullopt;
    // From window to content coordinates: a press at x 130 in a field at 100, scrolled by 40, is
    // at content x 70.
    return Pressed{std::move(*shaped), position - last_layout->bounds.origin + scroll_offset};
}

void TextField::press(gui::MouseDownEvent const& event, gui::Window& window, Cx& cx) {
    auto pressed = pressed_at(event.position, window, cx);
    if (!pressed)
        return;
    auto const* shaped = &pressed->shaped;
    auto p = pressed->point;
    auto hit = shaped->geometry().caret_at(p.x, p.y);
    std::size_t at = shaped->display.to_text_offset(hit.offset);
    std::size_t character = shaped->display.to_text_offset(shaped->geometry().character_at(p.x, p.y));
    if (event.click_count <= 1) {
        if (event.modifiers.shift) {
            std::size_t a = anchor();
            set_selection(std::min(a, at), std::max(a, at), at < a, hit.after_wrap, cx);
            // The gesture starts at the anchor and not at the pressed place, so a drag after a
            // shift press goes on extending from the old anchor.
            drag_gesture = DragGesture{a, a, DragUnit::Character};
        } else {
            set_selection(at, at, false, hit.after_wrap, cx);
            drag_gesture = DragGesture{at, at, DragUnit::Character};
        }
        return;
    }
    auto unit = event.click_count == 2 ? DragUnit::Word : DragUnit::Line;
    auto [s, e] = unit_range(unit, at, character);
    set_selection(s, e, false, true, cx);
    // Keeps both ends of the unit, since drag_to must hold it selected whichever way the pointer
    // goes.
    drag_gesture = DragGesture{s, e, unit};
}

void TextField::paste_primary(gui::MouseDownEvent const& event, gui::Window& window, Cx& cx) {
    auto pressed = pressed_at(event.position, window, cx);
    if (!pressed)
        return;
    auto const& shaped = pressed->shaped;
    auto p = pressed->point;
    std::size_t at = shaped.display.to_text_offset(shaped.geometry().caret_at(p.x, p.y).offset);
    // The button press starts no selection, so moves after it must not extend an older gesture.
    drag_gesture.reset();
    // Copied first: the edit changes the selection, which may replace the primary text.
    std::string pasted = cx.app().primary_text();
    if (pasted.empty()) {
        set_selection(at, at, false, true, cx);
        return;
    }
    edit(at, at, pasted, StepKind::Other, cx);
}

// The selection is the union of the origin unit and the unit under the pointer. With "two"
// double-clicked in "one two three" (4 to 7), a drag into "one" selects 0 to 7 with the caret at
// the start, and a drag into "three" selects 4 to 13.
void TextField::drag_to(gui::Point position, gui::Window& window, Cx& cx) {
    if (!drag_gesture)
        return;
    auto shaped = shaped_for_last_layout(window);
    if (!shaped)
        return;
    auto p = position - last_layout->bounds.origin + scroll_offset;
    auto hit = shaped->geometry().caret_at(p.x, p.y);
    std::size_t at = shaped->display.to_text_offset(hit.offset);
    std::size_t character = shaped->display.to_text_offset(shaped->geometry().character_at(p.x, p.y));
    auto origin = *drag_gesture;
    auto [us, ue] = unit_range(origin.unit, at, character);
    if (us < origin.start)
        set_selection(us, origin.end, true, hit.after_wrap, cx);
    else
        set_selection(origin.start, std::max(origin.end, ue), false, hit.after_wrap, cx);
}

// Returns true only if the offset moved; at the limit, or before the first layout, nothing changes
// and no redraw is asked for.
bool TextField::scrolled(gui::ScrollDelta delta, gui::Window& window, Cx& cx) {
    if (!last_layout)
        return false;
    float line_height = text_size.value_or(body_size(theme_in_force(window))) * 1.45f;
    auto d = delta.in_pixels(line_height);
    // A positive delta goes towards the start. With an overflow of 60 and an offset of 30, a delta
    // of 50 stops at 0 and one of -50 stops at 60.
    auto axis = [](float offset, float by, float content, float bounds) {
        return std::min(std::max(offset - by, 0.f), gui::overflow(content, bounds));
    };
    gui::Point next{axis(scroll_offset.x, d.x, last_layout->content.width, last_layout->bounds.size.width),
                    axis(scroll_offset.y, d.y, last_layout->content.height, last_layout->bounds.size.height)};
    if (next == scroll_offset)
        return false;
    scroll_offset = next;
    cx.notify();
    return true;
}

}
