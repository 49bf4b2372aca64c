/*
 * Turns pointer input and the copy action into changes of a Selection, and paints the selected
 * bytes under each block's text. Each paint first stores the block's latest layout in the
 * Selection; hit tests such as over_link work from that stored layout, so a block not yet painted
 * has no links to hit. The handlers hold weak handles and go through the Selection's own press,
 * drag and release functions, notifying only when those report a change worth showing.
 */
#include "ui/selection/region.h"

#include "ui/field/paint.h"
#include "ui/theme/theme.h"

#include "gui/app.h"
#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::selection {

namespace {

// x of a byte offset on the unwrapped line: the left edge of the first cluster at or
// after it, or the line's end.
float x_for_index(gui::WrappedLine const& line, std::size_t index) {
    for (auto const& g : line.glyphs())
        if (g.glyph.index >= index)
            return g.glyph.x;
    return line.layout().width;
}

// False while the block has no recorded layout or the pointer is outside its bounds. Link ranges
// are half-open, so the byte just after a link does not count.
bool over_link(Selection const& s, std::size_t index, gui::Window& window) {
    if (index >= s.blocks.size() || !s.blocks[index].layout)
        return false;
    auto const& layout = *s.blocks[index].layout;
    auto p = window.mouse_position();
    if (!layout.bounds.contains(p))
        return false;
    auto offset = index_at(layout, true, p.x, p.y);
    auto const& links = s.blocks[index].selectable.links;
    return std::any_of(links.begin(), links.end(),
                       [&](Link const& l) { return l.range.first <= offset && offset < l.range.second; });
}

// The result of f decides whether cx.notify() runs; returning false keeps a change to the
// Selection quiet.
template<class F>
void with(gui::WeakEntity<Selection> const& weak, gui::App& app, F&& f) {
    weak.update(app, [&](Selection& s, gui::Context<Selection>& cx) {
        if (f(s))
            cx.notify();
    });
}

}

std::optional<ByteRange> selected_part(Selection const& s, std::size_t index) {
    auto range = Selection::ordered(s);
    if (!range || index >= s.blocks.size())
        return std::nullopt;
    auto [start, end] = *range;
    if (index < start.block || index > end.block)
        return std::nullopt;
    auto n = s.blocks[index].selectable.text->size();
    std::size_t a = index == start.block ? std::min(start.offset, n) : 0;
    std::size_t b = index == end.block ? std::max(a, std::min(end.offset, n)) : n;
    return ByteRange{a, b};
}

std::vector<gui::Bounds> highlight(BlockLayout const& layout, std::size_t a, std::size_t b) {
    std::vector<gui::Bounds> out;
    if (a >= b)
        return out;
    // s is the block offset at which the current line starts. Row ranges and glyph indexes count
    // from the line's start, so a and b are shifted by s below.
    std::size_t s = 0;
    float top = layout.bounds.top();
    for (auto const& line : layout.lines) {
        std::size_t len = line.layout().length;
        for (std::size_t r = 0; r < line.row_count(); ++r) {
            auto [row_start, row_end] = line.row_range(r);
            // The first and last rows are widened to the line's ends, so together the rows leave
            // no byte at either end uncovered.
            if (r == 0)
                row_start = 0;
            if (r + 1 == line.row_count())
                row_end = len;
            // The comparisons keep the unsigned subtraction from wrapping when the selection
            // begins or ends before this line.
            std::size_t from = std::max(a > s ? a - s : 0, row_start);
            std::size_t to = std::min(b > s ? b - s : 0, row_end);
            bool last_row = r + 1 == line.row_count();
            // The break sits at s + len and belongs to the line's last row. In "ab\ncd" with 1..4
            // selected, the first line shows "b" plus its break and the second shows "c" alone. An
            // empty line inside the selection is visible only through this.
            bool selected_break = last_row && s + len >= a && s + len < b;
            if (from >= to && !selected_break)
                continue;
            // Glyph positions run along the unwrapped line, so the x of the row's first byte is
            // subtracted to place a wrapped row at the left edge.
            float row_x = r == 0 ? 0 : x_for_index(line, row_start);
            float x0 = x_for_index(line, std::min(from, to)) - row_x;
            float x1 = x_for_index(line, std::max(from, to)) - row_x;
            float width = x1 - x0 + (selected_break ? layout.line_height / 4 : 0);
            out.push_back({{layout.bounds.left() + x0, top + static_cast<float>(r) * layout.line_height},
                           {width, layout.line_height}});
        }
        top += line.size().height;
        // The extra 1 is the line break byte between two lines.
        s += len + 1;
    }
    return out;
}

gui::Hsla highlight_color(Selection const& s, gui::Window& window, gui::App& app) {
    auto t = theme::Theme::of(window, app);
    if (window.is_active() && window.is_focused(s.focus))
        return theme::with_opacity(t.accent, t.dark ? 0.35f : 0.22f);
    return t.sel;
}

gui::Div Painter::behind(Painter painter, std::function<void(gui::Bounds, gui::Window&, gui::App&)> extra) {
    return gui::div()
        .absolute()
        .inset(gui::Edges<gui::Length>::all(gui::px(0)))
        .on_paint([painter = std::move(painter), extra = std::move(extra)](gui::Bounds bounds, std::any&, gui::Window& w,
                                                                         gui::App& app) {
            // Runs first so that the highlight lands on top of what it paints.
            if (extra)
                extra(bounds, w, app);
            paint(painter, w, app);
        });
}

void Painter::paint(Painter const& painter, gui::Window& window, gui::App& app) {
    auto strong = painter.selection.upgrade();
    if (!strong)
        return;
    // The layout is recorded without a redraw: it only serves hit tests of later input.
    if (painter.layout && *painter.layout)
        strong->update(app, [&](Selection& s, gui::Context<Selection>&) {
            if (painter.index < s.blocks.size())
                s.blocks[painter.index].layout = **painter.layout;
        });
    // Read after the update above, so the highlight uses the layout just stored. If the cell was
    // empty, the layout from an earlier paint still serves.
    auto const& s = strong->read();
    if (painter.index >= s.blocks.size() || !s.blocks[painter.index].layout)
        return;
    auto const& layout = *s.blocks[painter.index].layout;
    if (auto part = selected_part(s, painter.index)) {
        auto color = highlight_color(s, window, app);
        for (auto const& r : highlight(layout, part->first, part->second))
            field::paint_fill(window, {r, color, 0});
    }
    if (s.blocks[painter.index].selectable.links.empty())
        return;
    // Remembers the state at paint time, so a mouse move asks for a redraw only when it differs,
    // that is, when the pointer has crossed a link's edge. The redraw is needed because region()
    // chooses the cursor while building the element.
    bool was_over = over_link(s, painter.index, window);
    window.on_mouse_event([weak = painter.selection, index = painter.index, was_over](gui::MouseMoveEvent const&,
                                                                                     gui::Window& w, gui::App&) {
        if (auto e = weak.upgrade(); e && over_link(e->read(), index, w) != was_over)
            w.refresh();
    });
}

// Any block with a link under the pointer turns the cursor into a hand for the whole container.
gui::Div region(gui::Entity<Selection> const& selection, gui::Window& window) {
    auto weak = selection.downgrade();
    auto const& s = selection.read();
    bool pointing = false;
    for (std::size_t i = 0; i < s.blocks.size() && !pointing; ++i)
        pointing = over_link(s, i, window);
    return gui::div()
        .relative()
        .key_context("SelectableText")
        .track_focus(s.focus)
        .cursor(pointing ? gui::CursorStyle::Pointer : gui::CursorStyle::Text)
        .on_action<Copy>([weak](Copy const&, gui::ActionControl&, gui::Window&, gui::App& app) {
            auto e = weak.upgrade();
            if (!e)
                return;
            auto range = Selection::ordered(e->read());
            if (!range)
                return;
            auto copied = Selection::plain_text(e->read(), range->first, range->second);
            // An empty result leaves the clipboard as it was.
            if (!copied.empty())
                app.write_clipboard_text(std::move(copied));
        })
        .on_mouse_down_out([weak](gui::MouseDownEvent const&, gui::EventControl&, gui::Window&, gui::App& app) {
            with(weak, app, [](Selection& s) {
                // A press outside clears both the range and the press, but notifies only if there
                // was a highlight to remove.
                bool had = s.range.has_value();
                s.range.reset();
                s.press = std::monostate{};
                return had;
            });
        })
        .on_mouse_down(gui::MouseButton::Left,
                       [weak](gui::MouseDownEvent const& e, gui::EventControl& control, gui::Window& w, gui::App& app) {
                           with(weak, app, [&](Selection& s) {
                               // When press_at declines the event, focus and the default handling
                               // stay untouched.
                               if (!Selection::press_at(s, e))
                                   return false;
                               w.focus(s.focus);
                               control.prevent_default();
                               return true;
                           });
                       })
        .on_mouse_up(gui::MouseButton::Left,
                     [weak](gui::MouseUpEvent const& e, gui::EventControl&, gui::Window& w, gui::App& app) {
                         // The follow is carried out of the update and run afterwards, so its
                         // action does not run while the Selection is being updated.
                         std::optional<Follow> follow;
                         with(weak, app, [&](Selection& s) {
                             follow = Selection::release(s, e);
                             return false;
                         });
                         if (follow)
                             Follow::run(*follow, w, app);
                     })
        .on_paint([weak](gui::Bounds, std::any&, gui::Window& w, gui::App&) {
            // Registered on the window with no bounds check here, so drag_to also receives moves
            // outside the region and a drag can continue there.
            w.on_mouse_event([weak](gui::MouseMoveEvent const& e, gui::Window&, gui::App& app) {
                with(weak, app, [&](Selection& s) { return Selection::drag_to(s, e); });
            });
        });
}

}
