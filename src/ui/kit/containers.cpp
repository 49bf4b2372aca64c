/*
 * Turns the container builders into element trees, reading the theme afresh on each render. Card
 * and Scroll split their one Layout in two: outer() styles the box that is seen and placing()
 * arranges the children inside it, so that padding or gap is not applied twice. Page takes just
 * the placing half, while List puts its Layout on a single box. The render methods move the
 * children out of the builder, so a builder is good for one render. Page and Scroll both get a
 * handle from kept_handle() and finish in scrolling(), which joins viewport and content.
 */
#include "ui/kit/containers.h"

#include "ui/kit/display.h"
#include "ui/kit/scrollbar.h"

#include "gui/window.h"

#include <cmath>

namespace zorv_ui::kit {


namespace {

// The parts of a layout that place children: columns, padding, gap, direction, wrap,
// align and justify.
Layout placing(Layout const& from) {
    // The copy starts from a default Layout, so a field not named here never reaches the inner
    // box. A new placing field has to be added both here and to the resets in outer(), or Card and
    // Scroll would put it on the outer box instead.
    Layout l;
    l.columns = from.columns;
    l.padding_top = from.padding_top;
    l.padding_right = from.padding_right;
    l.padding_bottom = from.padding_bottom;
    l.padding_left = from.padding_left;
    l.gap = from.gap;
    l.direction = from.direction;
    l.wrap = from.wrap;
    l.align = from.align;
    l.justify = from.justify;
    return l;
}

// What is left: sizes, growth and looks.
Layout outer(Layout l) {
    l.columns.reset();
    l.padding_top = l.padding_right = l.padding_bottom = l.padding_left = std::nullopt;
    l.gap.reset();
    l.align.reset();
    l.justify.reset();
    l.wrap = false;
    // The outer box stacks as a column even when the app asks for a row. Only the inner box from
    // placing() runs in the app's direction.
    l.direction = Direction::Column;
    return l;
}

}

gui::Div Page::render(gui::Window& window, gui::App& app) && {
    auto t = Theme::of(window, app);
    auto page = gui::div().flex().flex_col().flex_1().w(gui::percent(100)).h(gui::percent(100)).min_w(gui::px(0)).min_h(gui::px(0)).bg(t.panel);
    bool behind = way_back_trail && way_back_trail->first.depth > 0;
    // A subtitle does not count here: on its own it opens no header and is not drawn. A trail
    // counts once its depth is above 0.
    bool header_shown = title_text || app_tile || actions_element || behind;
    if (header_shown) {
        auto header = gui::div().flex().flex_row().grow(0).shrink(0).items_center().gap(dense(14, t));
        // The bottom padding is 0 because the space under the header comes from the body's own top
        // padding.
        header = std::move(header).padding({gui::px(dense(22, t)), gui::px(dense(28, t)), gui::px(0), gui::px(dense(28, t))});
        if (way_back_trail)
            if (auto back = way_back_trail->first.back_button("page-back", way_back_trail->second, window, app))
                header = std::move(header).child(gui::div().flex_shrink_none().grow(0)
                                                     .margin({gui::px(0), gui::px(-6), gui::px(0), gui::px(-8)})
                                                     .child(std::move(*back)));
        if (app_tile)
            header = std::move(header).child(Tile{app_tile->colour, 34, app_tile->icon}.render(t));
        // The zero minimum width lets this column become narrower than its text, which the
        // ellipsis on title and subtitle depends on. The back button and the actions do not
        // shrink, so in a narrow window the text gives way first.
        auto column = gui::div().flex().flex_col().min_w(gui::px(0)).gap(2);
        if (way_back_trail)
            if (auto crumbs = way_back_trail->first.crumbs(way_back_trail->second, t))
                column = std::move(column).child(std::move(*crumbs));
        if (title_text)
            column = std::move(column).child(sans(gui::div(), t).id("page-title").text_size(t.text_scale[5]).line_height(1.2f)
                                                 .font_weight(600).text_color(t.ink).overflow_hidden().text_ellipsis()
                                                 .child(gui::text(*title_text)));
        if (subtitle_text)
            column = std::move(column).child(sans(gui::div(), t).text_size(t.text_scale[2]).line_height(1.45f).font_weight(400)
                                                 .text_color(t.muted).overflow_hidden().text_ellipsis()
                                                 .child(gui::text(*subtitle_text)));
        header = std::move(header).child(std::move(column));
        if (actions_element) {
            // An empty growing box takes up the free room and so pushes the actions to the far end
            // of the header.
            header = std::move(header).child(gui::div().flex_1());
            header = std::move(header).child(gui::div().id("page-actions").flex_shrink_none().grow(0).deferred(0)
                                                 .child(std::move(*actions_element)));
        }
        page = std::move(page).child(std::move(header));
    }

    // The body: the page's placing layout, with the page's own padding defaults.
    Layout body_layout = placing(layout);
    if (!body_layout.gap)
        body_layout.gap = 8;
    auto body = body_layout.apply(gui::div(), t);
    // apply() has already written the app's padding into this style, and the lines below replace
    // just the sides the app left unset; an explicit 0 counts as set. The reference points into
    // body, so these writes must come before body is moved in the loop that adds the children.
    auto& pad = body.style().layout.padding;
    float top_default = dense(header_shown ? 18 : 22, t);
    if (!layout.padding_top) pad.top = gui::px(top_default);
    if (!layout.padding_right) pad.right = gui::px(dense(28, t));
    if (!layout.padding_left) pad.left = gui::px(dense(28, t));
    if (!layout.padding_bottom) pad.bottom = gui::px(dense(22, t));
    // The extra room is added to whichever bottom padding won, the app's or the default: 22 px of
    // padding with a bottom_room of 60 gives 82.
    pad.bottom = gui::px(pad.bottom.resolve_or_zero(0) + bottom_room);
    for (auto& c : children)
        body = std::move(body).child(std::move(c));
    // At rest, {0, 1}, the body gets neither an offset nor an opacity. In mid-slide, {24, 0.5}
    // would draw it 24 px to the right at half opacity without moving its neighbours.
    if (!(shift == std::pair<float, float>{0, 1}))
        body = std::move(body).relative().left(gui::px(shift.first)).opacity(shift.second);

    // Without the zero minimum height the viewport could not become shorter than its content, and
    // the page would grow instead of scrolling.
    auto viewport = gui::div().flex().flex_col().flex_1().w(gui::percent(100)).min_h(gui::px(0));
    auto handle_now = kept_handle(id, handle, window);
    auto scrolled = scrolling({id, handle_now, false, std::nullopt}, std::move(viewport), std::move(body), t.dark, window);
    // An invisible box pinned to all four edges reports the bounds. It is a child of the scrolled
    // area and not of the body, so it measures the visible part and not the full content. The cell
    // is filled at prepaint, after render() has returned, so code that reads it while building a
    // tree sees an earlier frame's value or none.
    if (body_bounds_cell)
        scrolled = std::move(scrolled).child(gui::div().absolute().inset(gui::Edges<gui::Length>::all(gui::px(0)))
                                                 .on_prepaint([cell = body_bounds_cell](gui::Bounds b, gui::Window&, gui::App&) -> std::any {
                                                     *cell = b;
                                                     return {};
                                                 }));
    return std::move(page).child(std::move(scrolled));
}

namespace containers {

// The default argument is evaluated where on_press() is called, so the location is the app's line
// and not one in here.
Card Card::on_press(std::function<void(gui::Window&, gui::App&)> f, std::source_location at) && {
    press = std::make_shared<std::function<void(gui::Window&, gui::App&)> const>(std::move(f));
    if (!element_id)
        element_id = std::string("card:") + at.file_name() + ":" + std::to_string(at.line()) + ":" + std::to_string(at.column());
    return std::move(*this);
}

gui::Div Card::render(gui::Window& window, gui::App& app) && {
    auto t = Theme::of(window, app);
    Layout box_layout = outer(layout);
    if (!box_layout.background)
        box_layout.background = Surface::Panel;
    // None is treated as unset, so a Card has a border whatever the app passes. The completed
    // box_layout is also what pressable() gets at the end.
    if (box_layout.border == BorderLine::None)
        box_layout.border = BorderLine::Line;
    if (!box_layout.radius)
        box_layout.radius = Radius::Lg;
    auto card = box_layout.apply(gui::div(), t).flex_col().min_w(gui::px(0));
    if (title || subtitle) {
        float v = dense(12, t), h = dense(16, t);
        auto header = gui::div()
                          .flex()
                          .flex_row()
                          .items_center()
                          .justify(gui::Justify::SpaceBetween)
                          .gap(v)
                          .py(v)
                          .px_(h)
                          .border_widths({0, 0, 1, 0}, t.line);
        // The title is 13.5/13 of the base text size, rounded to half a pixel: 13 gives 13.5, and
        // 14 gives 14.54, which becomes 14.5.
        if (title)
            header = std::move(header).child(sans(gui::div().flex_col().min_w(gui::px(0)), t)
                                                  .text_size(std::round(t.text_scale[2] * 13.5f / 13 * 2) / 2)
                                                  .line_height(1.45f)
                                                  .font_weight(600)
                                                  .text_color(t.ink)
                                                  .overflow_hidden()
                                                  .text_ellipsis()
                                                  .child(gui::text(*title)));
        if (subtitle)
            header = std::move(header).child(sans(gui::div(), t)
                                                  .flex_shrink_none()
                                                  .text_size(t.text_scale[1])
                                                  .line_height(1.45f)
                                                  .font_weight(400)
                                                  .text_color(t.muted)
                                                  .child(gui::text(*subtitle)));
        card = std::move(card).child(std::move(header));
    }
    Layout body_layout = placing(layout);
    // Unlike in Page, the defaults go in before apply(), so they are treated exactly like values
    // set by the app.
    if (!body_layout.padding_top) body_layout.padding_top = 7;
    if (!body_layout.padding_right) body_layout.padding_right = 8;
    if (!body_layout.padding_bottom) body_layout.padding_bottom = 7;
    if (!body_layout.padding_left) body_layout.padding_left = 8;
    if (!body_layout.gap) body_layout.gap = 3;
    auto body = body_layout.apply(gui::div(), t).grow(1).min_w(gui::px(0)).min_h(gui::px(0));
    for (auto& c : children)
        body = std::move(body).child(std::move(c));
    card = std::move(card).child(std::move(body));
    return pressable(std::move(card), element_id, press, box_layout, t);
}

}

gui::Div List::render(gui::Window& window, gui::App& app) && {
    auto t = Theme::of(window, app);
    Layout l = layout;
    // The dividers are children of the same box, so a gap would open above and below each line.
    l.gap.reset();
    l.direction = Direction::Column;
    l.columns.reset();
    auto box = l.apply(gui::div(), t).min_w(gui::px(0));
    if (rows) {
        // Each row holds the divider above it, aligned as the list aligns its rows.
        Layout row_layout;
        row_layout.align = layout.align;
        auto row = [&, build = rows->row](std::size_t i) {
            auto holder = row_layout.apply(gui::div(), t);
            // Row 0 has no divider, so three rows get two lines, above rows 1 and 2, the same as
            // in the plain loop below.
            if (i > 0)
                holder = std::move(holder).child(Divider{}.render(t));
            return gui::Element(std::move(holder).child(build(i)));
        };
        return gui::variable_rows(window, std::move(box), rows->keys, 24 * t.scale, 4, rows->enclosing, rows->state, row, rows->kept);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (i > 0)
            box = std::move(box).child(Divider{}.render(t));
        box = std::move(box).child(std::move(children[i]));
    }
    return box;
}

gui::Div Scroll::render(gui::Window& window, gui::App& app) && {
    auto t = Theme::of(window, app);
    bool horizontal = layout.direction == Direction::Row;
    Layout view_layout = outer(layout);
    // A vertical area with no height, growth or maximum would simply become as tall as its content
    // and have nothing to scroll, so it takes the free room instead.
    if (!horizontal && layout.height.kind == SizeSpec::Kind::None && !layout.grow && !layout.max_height)
        view_layout.grow = 1;
    if (horizontal && layout.width.kind == SizeSpec::Kind::None) {
        view_layout.width = SizeSpec::fill();
        if (!layout.grow)
            view_layout.grow = 1;
    }
    if (!view_layout.min_width)
        view_layout.min_width = 0;
    if (!view_layout.min_height)
        view_layout.min_height = 0;
    auto viewport = view_layout.apply(gui::div(), t);
    auto handle = kept_handle(id, this->handle, window);
    std::optional<Follows> follows;
    if (following) {
        auto& [state, wanted] = *following;
        state.ask(wanted);
        // Keys count only when every child has one.
        auto anchor = state.anchor(handle, horizontal, keys.size() == children.size() ? keys : std::vector<std::uint64_t>{});
        // keys[i] belongs to children[i] only if no child was added with plain child(). With five
        // children and four keys no child is measured. This has to run before the children are
        // moved into content; if a key occurs twice, the first child with it is taken.
        if (anchor && keys.size() == children.size())
            for (std::size_t i = 0; i < keys.size(); ++i)
                if (keys[i] == anchor->key) {
                    children[i] = measure(anchor, std::move(children[i]));
                    break;
                }
        follows = Follows{state, anchor, on_follow_handler};
    }
    auto content = placing(layout).apply(gui::div(), t);
    for (auto& c : children)
        content = std::move(content).child(std::move(c));
    return scrolling({id, handle, horizontal, std::move(follows)}, std::move(viewport), std::move(content), t.dark, window);
}

}
