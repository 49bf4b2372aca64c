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
    l.direction = Direction::Column;
    return l;
}

}

namespace containers {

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
    l.gap.reset();
    l.direction = Direction::Column;
    l.columns.reset();
    auto box = l.apply(gui::div(), t).min_w(gui::px(0));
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
    return scrolling({id, handle, horizontal, std::move(follows)}, std::move(viewport), std::move(content), t.dark);
}

}
