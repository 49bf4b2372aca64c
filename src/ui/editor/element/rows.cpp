// The rich text rows: one per display block (a table as one row), each with its quote bars
// and list markers, its content by kind, and a frame holding the drag handle and
// recording the row's bounds; and the dragged block's preview with its drop line.
#include "ui/editor/element/parts.h"

#include "ui/field/look.h"
#include "ui/kit/icon.h"

#include "gui/window.h"

#include <algorithm>
#include <any>
#include <string>

namespace zorv_ui::editor::element {
namespace {

using gui::percent;
using gui::px;

std::optional<std::uint8_t> heading_level(view::Block const& b) {
    if (auto const* h = std::get_if<view::Heading>(&b.kind))
        return h->level;
    return std::nullopt;
}

bool has_item(view::Block const& b) {
    return std::any_of(b.containers.begin(), b.containers.end(),
                       [](auto const& c) { return std::holds_alternative<view::Item>(c); });
}

// The Item container at `position` among the block's items, or null.
view::Item const* item_at(view::Block const& b, std::size_t position) {
    // Position counts Item containers alone, so quotes in between do not shift it: in Quote, Item,
    // Quote, Item, position 1 is the last entry.
    std::size_t k = 0;
    for (auto const& c : b.containers)
        if (auto const* item = std::get_if<view::Item>(&c)) {
            if (k == position)
                return item;
            ++k;
        }
    return nullptr;
}

gui::Hsla selection_tint(Theme const& theme) { return theme::with_opacity(theme.accent, theme.dark ? 0.35f : 0.22f); }

// For blocks that carry no selectable text and so show selection as a tint over the whole box. The
// selection must be non-empty and cover the range entirely: a block at 10 to 20 is tinted for a
// selection of 5 to 30, but not for 12 to 30.
bool whole_selected(Editor const& e, Range line) {
    return e.focused && e.start < e.end && e.start <= line.start && line.end <= e.end;
}

std::string digits_number(std::uint64_t n) { return std::to_string(n) + "."; }

gui::Div marker(Frame const& f, std::size_t index, view::Item const& item, bool innermost, float gap, Look const& look,
                float width) {
    auto column = gui::div()
                      .w(width)
                      .flex_shrink_none()
                      .padding({px(gap), px(0), px(0), px(0)})
                      .text_size(look.size)
                      .line_height_px(look.line_height)
                      .text_color(f.theme.muted);
    // Outer items, and blocks whose item is not flagged as first, get the column empty but at full
    // width, so their text stays aligned with the block that shows the mark.
    if (!innermost || !item.first)
        return column;
    auto const& t = f.theme;
    if (std::holds_alternative<view::Bullet>(item.mark))
        return std::move(column).child(gui::div().padding({px(0), px(0), px(0), px(2)}).child(gui::text("\xE2\x80\xA2")));
    // Numbers are pushed to the right edge so that the dots of 9. and 10. line up; the 6 px of
    // right padding is the same 6 that marker_width adds.
    if (auto const* n = std::get_if<view::Numbered>(&item.mark))
        return std::move(column).child(gui::div()
                                           .w(percent(100))
                                           .flex()
                                           .flex_row()
                                           .justify(gui::Justify::End)
                                           .padding({px(0), px(6), px(0), px(0)})
                                           .child(gui::text(digits_number(n->number))));
    // Bullet and Numbered have returned by now, so the mark has to be a Task. Another kind of mark
    // needs its own branch above, or std::get throws here.
    bool const checked = std::get<view::Task>(item.mark).checked;
    auto box = gui::div()
                   .id("check", static_cast<std::int64_t>(index))
                   .w(14)
                   .h(14)
                   .rounded(4)
                   .border(1, checked ? t.accent : t.line2)
                   .bg(checked ? t.accent : t.panel)
                   .cursor(gui::CursorStyle::Pointer)
                   .flex()
                   .items_center()
                   .justify(gui::Justify::Center);
    if (checked)
        box = std::move(box).child(kit::Icon{icons::IconName::Check, 11, kit::Tone::of_color(t.on_accent), {}}.render(t));
    // The listener holds a weak handle, so an element that outlives the editor does not keep it
    // alive.
    auto weak = f.entity.downgrade();
    box = std::move(box).on_mouse_down(gui::MouseButton::Left, [weak, index](gui::MouseDownEvent const&, gui::EventControl& control,
                                                                             gui::Window&, gui::App& app) {
        // Stops the press here, so that elements around the box do not also act on it.
        control.stop_propagation();
        weak.update(app, [&](Editor& e, Cx& cx) { e.toggle_check(index, cx); });
    });
    // The 14 px box is centred in a strip one text line high, which puts it level with the first
    // line of the item's text.
    return std::move(column).child(gui::div().flex().flex_row().items_center().h(look.line_height).child(std::move(box)));
}

gui::Div handle(Frame const& f, std::size_t index, float gap, Look const& look) {
    auto dots = [&] {
        auto col = gui::div().flex().flex_col().gap(2.5f);
        for (int i = 0; i < 3; ++i)
            col = std::move(col).child(gui::div().w(2.5f).h(2.5f).rounded(1.25f).bg(f.theme.faint));
        return col;
    };
    auto weak = f.entity.downgrade();
    // Invisible until the pointer is over the row or over the handle itself, when the opacity
    // becomes 1. The group name has to be spelled exactly as in framed, or hovering the row would
    // no longer reveal it. Offset by the gap and one line high, it sits beside the first line of
    // text rather than in the middle of a tall block.
    return gui::div()
        .id("handle", static_cast<std::int64_t>(index))
        .absolute()
        .left(px(2))
        .top(px(gap))
        .w(18)
        .h(look.line_height)
        .flex()
        .flex_row()
        .items_center()
        .justify(gui::Justify::Center)
        .gap(2.5f)
        .rounded(4)
        .cursor(gui::CursorStyle::Grab)
        .opacity(0)
        .group_hover("editor-row-" + std::to_string(index), gui::StyleRefinement{{}, {}, {}, 1.f})
        .hover(gui::StyleRefinement{gui::Fill{f.theme.sel, {}}, {}, {}, 1.f})
        .child(dots())
        .child(dots())
        .on_mouse_down(gui::MouseButton::Left, [weak, index](gui::MouseDownEvent const& e, gui::EventControl& control,
                                                             gui::Window& w, gui::App& app) {
            control.stop_propagation();
            // Hands over the block's index and the pointer position at the press, from which the
            // editor begins the drag.
            weak.update(app, [&](Editor& ed, Cx& cx) { ed.lift(index, e.position, w, cx); });
        });
}

// Widens the row to the left by the gutter: the negative margin moves the edge out by 28 px and
// the equal padding moves the content back, so the text stays in place while the handle gets room
// inside the hover group. The bounds recorded here therefore include the gutter, and code that
// wants the text column has to take it off again, as drag_layer does.
gui::Div framed(Frame const& f, float gap, std::size_t index, Look const& look, gui::Div content) {
    auto weak = f.entity.downgrade();
    auto const& e = f.editor;
    auto wrapper = gui::div()
                       .group("editor-row-" + std::to_string(index))
                       .relative()
                       .min_w(px(0))
                       .margin({px(0), px(0), px(0), px(-gutter)})
                       .padding({px(0), px(0), px(0), px(gutter)});
    // The dragged unit is a half-open range: with first 2 and end 5, the rows at 2, 3 and 4 are
    // dimmed. A table is framed under the index of its first cell.
    if (e.drag.active() && index >= e.drag.unit.first && index < e.drag.unit.end)
        wrapper = std::move(wrapper).opacity(0.35f);
    // An absolute child of full size takes no room in the layout, yet its prepaint receives the
    // final bounds of the whole row. That is how row_bounds gets filled for the drag code.
    wrapper = std::move(wrapper).child(gui::div().absolute().top(px(0)).left(px(0)).size_full().on_prepaint(
        [weak, index](gui::Bounds b, gui::Window&, gui::App& app) -> std::any {
            weak.update(app, [&](Editor& ed, Cx&) {
                // The list may have become shorter than it was when this element was built, so an
                // index past its end is dropped instead of written.
                if (index < ed.row_bounds.size())
                    ed.row_bounds[index] = b;
            });
            return {};
        }));
    wrapper = std::move(wrapper).child(std::move(content));
    // With no handle during a drag or in a disabled editor, no press on a row can start a lift in
    // those states.
    if (!e.drag.active() && !e.disabled)
        wrapper = std::move(wrapper).child(handle(f, index, gap, look));
    return wrapper;
}

gui::Div file_row(Frame const& f, std::size_t index, view::Block const& b) {
    auto const& t = f.theme;
    auto const& pic = std::get<view::Picture>(b.kind);
    gui::Div inner;
    std::optional<kit::Image> image;
    // Both the holder and the callable in it are tested, since either can be empty. A picture at
    // index 3 is asked for as "picture#3", which keeps the ids of two pictures with the same
    // target apart.
    if (f.editor.file_paths && *f.editor.file_paths)
        image = (*f.editor.file_paths)("picture#" + std::to_string(index), pic.target, pic.alt);
    // The callback may also decline; without an image the row shows an icon and the alt text
    // instead.
    if (image) {
        image->height = 360;
        inner = gui::div().child(std::move(*image).render(f.window, f.window.app()));
    } else {
        inner = gui::div()
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(6)
                    .p(10)
                    .rounded(t.radii.md * 8 / 9)
                    .bg(t.sunk)
                    .text_color(t.muted)
                    .child(kit::Icon{icons::IconName::Image, 16, kit::Tone::of_color(t.muted), {}}.render(t))
                    .child(gui::text(pic.alt));
    }
    auto box = gui::div().w(percent(100)).rounded(t.radii.md * 8 / 9).child(std::move(inner));
    if (whole_selected(f.editor, b.whole))
        box = std::move(box).bg(selection_tint(t));
    return box;
}

gui::Div note_row(Frame const& f, view::Block const& b) {
    auto const& t = f.theme;
    // The range is checked against the source before slicing; if it does not fall on boundaries,
    // the note is drawn with empty text rather than sliced wrongly.
    auto text = view::on_boundaries(f.editor.source, b.whole) ? std::string(view::slice(f.editor.source, b.whole)) : std::string();
    auto const& note = std::get<view::Note>(b.kind);
    // An alert passes its entire source text to the Markdown element, which draws it complete. A
    // footnote is split up instead: its mark is drawn here in a fixed column and only the text
    // left by note_content goes to Markdown.
    if (std::holds_alternative<view::Alert>(note.what)) {
        auto md = zorv_ui::markdown::Markdown(std::nullopt, std::move(text)).pictures(f.editor.file_paths);
        return gui::div().w(percent(100)).child(std::move(md).render(f.window, f.window.app()));
    }
    auto const& foot = std::get<view::Footnote>(note.what);
    float const small = f.theme.text_scale[1];
    // A footnote without a number gets a bullet, so the mark column is never blank.
    auto mark = gui::div()
                    .w(18)
                    .flex_shrink_none()
                    .text_size(small)
                    .line_height_px(small * 1.45f)
                    .text_color(t.muted)
                    .child(gui::text(foot.number ? std::to_string(*foot.number) + "." : std::string("\xE2\x80\xA2")));
    auto md = zorv_ui::markdown::Markdown(std::nullopt, zorv_ui::markdown::note_content(text)).pictures(f.editor.file_paths);
    return gui::div()
        .flex()
        .flex_row()
        .items(gui::AlignItems::Start)
        .child(std::move(mark))
        .child(gui::div().flex_1().min_w(px(0)).child(std::move(md).render(f.window, f.window.app())));
}

// Picks the content by the block's kind, and whatever is not singled out falls through to
// block_text. The index must be valid, which row checks before calling.
gui::Div content_of(Frame const& f, std::size_t index, Look const& look) {
    auto const& b = f.editor.blocks[index];
    auto const& t = f.theme;
    if (view::is<view::Code>(b.kind))
        return gui::div()
            .w(percent(100))
            .rounded(t.radii.md * 10 / 9)
            .bg(t.code)
            .border(1, t.line)
            .padding({px(10), px(12), px(10), px(12)})
            .child(block_text(f.entity, index, look, false, f.window));
    // A rule has no text to highlight, so a covering selection tints its box. The padding of 8 px
    // above and below makes that box 17 px high, enough for the tint to be seen around the 1 px
    // line.
    if (view::is<view::Rule>(b.kind)) {
        auto box = gui::div().w(percent(100)).py(8).child(gui::div().w(percent(100)).h(1).bg(t.line));
        if (whole_selected(f.editor, b.whole))
            box = std::move(box).bg(selection_tint(t));
        return box;
    }
    if (view::is<view::Picture>(b.kind))
        return file_row(f, index, b);
    if (view::is<view::Note>(b.kind))
        return note_row(f, b);
    // Cells are drawn together by grid, through the table branch of rich_rows, so a single cell
    // yields nothing here.
    if (view::is<view::Cell>(b.kind))
        return gui::div();
    return block_text(f.entity, index, look, false, f.window);
}

// Builds the row from left to right: each container, outermost first, adds a column of fixed
// width, and the content takes what remains. An index past the blocks gives an empty element.
gui::Div row(Frame const& f, std::size_t index) {
    auto const& blocks = f.editor.blocks;
    if (index >= blocks.size())
        return gui::div();
    auto const& b = blocks[index];
    float const gap = gap_above(blocks, index);
    auto look = look_of(b, f.theme);
    auto r = gui::div().w(percent(100)).flex().flex_row();
    // Used to recognise the innermost item. With Item, Quote, Item the depth is 2: the first item
    // compares 1 with 2 and stays blank, the second compares 2 with 2 and draws its mark.
    std::size_t const items = view::list_depth(b);
    std::size_t item_position = 0;
    for (std::size_t k = 0; k < b.containers.size(); ++k) {
        auto const& c = b.containers[k];
        if (std::holds_alternative<view::Quote>(c)) {
            // If the block above has a quote at the same depth, the bar starts at the very top and
            // bridges the gap, so the two bars read as one line. Otherwise it starts below the
            // gap, level with the text.
            bool const continues = index > 0 && k < blocks[index - 1].containers.size() &&
                                   std::holds_alternative<view::Quote>(blocks[index - 1].containers[k]);
            r = std::move(r).child(gui::div()
                                       .w(13)
                                       .flex_shrink_none()
                                       .flex()
                                       .flex_col()
                                       .padding({px(continues ? 0 : gap), px(0), px(0), px(0)})
                                       .child(gui::div().w(3).grow().rounded(1.5f).bg(f.theme.line2)));
            continue;
        }
        auto const& item = std::get<view::Item>(c);
        float const width = marker_width(blocks, index, item_position);
        r = std::move(r).child(marker(f, index, item, item_position + 1 == items, gap, look, width));
        ++item_position;
    }
    r = std::move(r).child(
        gui::div().flex_1().min_w(px(0)).padding({px(gap), px(0), px(0), px(0)}).child(content_of(f, index, look)));
    return framed(f, gap, index, look, std::move(r));
}

}

// The order of the checks decides which rule wins. A heading above comes first, so a level 2
// heading right under a level 1 heading gets 9, not the 16 it gets under a paragraph. Levels count
// from 1, as they index the tables less one; those beyond 3 use the single values 5 and 13.
float gap_above(std::vector<view::Block> const& blocks, std::size_t index) {
    if (index == 0 || index >= blocks.size())
        return 0;
    if (auto level = heading_level(blocks[index - 1])) {
        static constexpr float after[] = {9, 6, 6};
        return *level <= 3 ? after[*level - 1] : 5;
    }
    if (auto level = heading_level(blocks[index])) {
        static constexpr float before[] = {22, 16, 14};
        return *level <= 3 ? before[*level - 1] : 13;
    }
    if (has_item(blocks[index]) && has_item(blocks[index - 1]))
        return 4;
    return 10;
}

float marker_width(std::vector<view::Block> const& blocks, std::size_t index, std::size_t position) {
    auto const* here = item_at(blocks[index], position);
    if (!here || !std::holds_alternative<view::Numbered>(here->mark))
        return 18;
    std::uint64_t largest = 0;
    // Returns false at a block with no item at this position, which ends the run. An item with
    // another mark does not end it but adds no number.
    auto take = [&](std::size_t j) {
        auto const* item = item_at(blocks[j], position);
        if (!item)
            return false;
        if (auto const* n = std::get_if<view::Numbered>(&item->mark))
            largest = std::max(largest, n->number);
        return true;
    };
    // Testing before the decrement lets the unsigned counter visit index first and go down to 0
    // inclusive without wrapping round. The second loop then covers the blocks after index.
    for (std::size_t j = index + 1; j-- > 0;)
        if (!take(j))
            break;
    for (std::size_t j = index + 1; j < blocks.size(); ++j)
        if (!take(j))
            break;
    largest = std::max<std::uint64_t>(largest, 1);
    float const digits = static_cast<float>(std::to_string(largest).size());
    return std::max(18.f, (digits + 1) * 7.5f + 6);
}

// Works in two passes: every block is first grouped into rows with a guessed height, then
// near_rows asks for the elements of the rows it wants. The two vectors run in parallel, one table
// number for each row.
std::vector<gui::Div> rich_rows(Frame const& f) {
    auto const& blocks = f.editor.blocks;
    std::vector<RowSpan> rows;
    std::vector<std::size_t> tables;  // each row's table number, counting the tables before it
    std::size_t table = 0;
    for (std::size_t i = 0; i < blocks.size();) {
        std::size_t last = i;
        bool const cells = view::is<view::Cell>(blocks[i].kind);
        // Cells belong together when they share the same whole range, so two tables directly after
        // one another still become two rows.
        while (cells && last + 1 < blocks.size() && view::is<view::Cell>(blocks[last + 1].kind) &&
               blocks[last + 1].whole == blocks[i].whole)
            ++last;
        float const gap = gap_above(blocks, i);
        auto const look = look_of(blocks[i], f.theme);
        float guess = 0;
        if (cells) {
            // The height follows the highest row number, not the number of cells. Twelve cells in
            // three rows give 3 lines; with a line height of 20 and a gap of 10 the guess is 10 +
            // 3 x 33 = 109.
            std::size_t lines = 0;
            for (std::size_t j = i; j <= last; ++j)
                lines = std::max(lines, std::get<view::Cell>(blocks[j].kind).place.row + 1);
            guess = gap + static_cast<float>(lines) * (look.line_height + 13);
        } else {
            guess = guess_height(f, blocks[i], look, gap);
        }
        rows.push_back({i, last, guess});
        tables.push_back(table);
        // Raised only after the row was stored, so the first table gets 0 and the second 1. Rows
        // of text store the count as well, but it is not read for them.
        table += cells ? 1 : 0;
        i = last + 1;
    }
    // The callback borrows rows and tables by reference, so it may run only while this function
    // has not returned.
    return near_rows(f, rows, [&](std::size_t r) {
        std::size_t const i = rows[r].first;
        if (!view::is<view::Cell>(blocks[i].kind))
            return row(f, i);
        float const gap = gap_above(blocks, i);
        auto look = look_of(blocks[i], f.theme);
        auto frame = gui::div().w(percent(100)).flex().flex_row().child(
            gui::div().flex_1().min_w(px(0)).padding({px(gap), px(0), px(0), px(0)}).child(grid(f, i, rows[r].last, tables[r])));
        // The first cell's index stands for the whole table, in its recorded bounds as well as in
        // its handle.
        return framed(f, gap, i, look, std::move(frame));
    });
}

std::optional<gui::Div> drag_layer(Frame const& f) {
    auto const& e = f.editor;
    // The preview takes its size from bounds recorded in an earlier prepaint, so there is nothing
    // to show for a block that has none.
    if (!e.drag.active() || e.drag.unit.first >= e.blocks.size() || e.drag.unit.first >= e.row_bounds.size() ||
        !e.row_bounds[e.drag.unit.first])
        return std::nullopt;
    auto const& t = f.theme;
    auto const row = *e.row_bounds[e.drag.unit.first];
    auto const& b = e.blocks[e.drag.unit.first];
    auto look = look_of(b, t);
    // The recorded width includes the gutter. A row of 700 gives 672, held to 480; a row of 50
    // gives 22, raised to 40.
    float const width = std::clamp(row.size.width - gutter, 40.f, 480.f);
    // Long text is cut after about three lines; the 12 added to the height limit is the padding of
    // 6 above and below.
    auto preview = gui::div()
                       .w(width)
                       .py(6)
                       .px_(10)
                       .rounded(t.radii.md * 8 / 9)
                       .bg(t.panel)
                       .border(1, t.line)
                       .shadow(theme::Theme::shadow_menu(t))
                       .overflow_hidden()
                       .text_size(look.size)
                       .line_height_px(look.line_height)
                       .font_weight(look.weight)
                       .text_color(look.color)
                       .max_h(px(look.line_height * 3 + 12))
                       .child(gui::text(b.text.empty() ? std::string(" ") : b.text));
    // Subtracting the grab offset keeps the preview at the same place relative to the pointer
    // throughout the drag, 18 px further right: with the pointer at x 300 and a grab of 10 it
    // starts at 308.
    gui::Point const at{e.drag.pointer.x - e.drag.grab.x + 18, e.drag.pointer.y - e.drag.grab.y};
    auto layer = gui::div().child(
        gui::div().deferred(1001).anchored({gui::Anchor::Corner::TopLeft, at, 0}).child(std::move(preview)));
    if (e.drag.state == BlockDrag::State::Moving && e.drag.target) {
        // The line goes on the top edge of the target row, less 1 so that its 2 px straddle the
        // edge. A target without recorded bounds, such as the position after the last block, uses
        // the bottom of the last row that has them.
        std::optional<float> y;
        if (*e.drag.target < e.row_bounds.size() && e.row_bounds[*e.drag.target])
            y = e.row_bounds[*e.drag.target]->top() - 1;
        else
            for (std::size_t j = e.row_bounds.size(); j-- > 0;)
                if (e.row_bounds[j]) {
                    y = e.row_bounds[j]->bottom() - 1;
                    break;
                }
        float const line_y = y.value_or(row.bottom() - 1);
        float const line_w = std::max(40.f, row.size.width - gutter);
        layer = std::move(layer).child(gui::div().deferred(1000).anchored({gui::Anchor::Corner::TopLeft, {row.left() + gutter, line_y}, 0}).child(
            gui::div().w(line_w).h(2).rounded(1).bg(t.accent)));
    }
    return layer;
}

}
