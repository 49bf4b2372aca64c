/*
 * Turns a Layout's optional settings into styles on a Div, and makes a Stack of children
 * pressable. Stack::render applies the layout, adds the children, then lets pressable attach the
 * id, the hover and pressed looks and the click handler. Unset options mostly leave the box as it
 * was, and later settings in apply override earlier ones, so the order of its steps counts.
 */
#include "ui/kit/layout.h"

namespace zorv_ui::kit {

gui::Hsla background_color(Background const& background, Theme const& theme) {
    if (auto surface = std::get_if<Surface>(&background))
        return surface_color(*surface, theme);
    return std::get<gui::Hsla>(background);
}

gui::Div Layout::apply(gui::Div box, Theme const& theme) const {
    bool grid = columns.has_value();
    // A column count makes a grid and direction is then ignored; zero or a negative count gives
    // one column.
    if (grid)
        box = std::move(box).grid(std::max<int>(*columns, 1));
    else
        box = direction == Direction::Row ? std::move(box).flex().flex_row() : std::move(box).flex().flex_col();
    if (gap)
        box = std::move(box).gap(step_px(*gap, theme));
    // Sides are written one by one, so an unset side keeps the padding the box came with.
    auto& pad = box.style().layout.padding;
    if (padding_top) pad.top = gui::px(step_px(*padding_top, theme));
    if (padding_right) pad.right = gui::px(step_px(*padding_right, theme));
    if (padding_bottom) pad.bottom = gui::px(step_px(*padding_bottom, theme));
    if (padding_left) pad.left = gui::px(step_px(*padding_left, theme));
    if (align) {
        // Indexed by the enum's numeric value, so the entries must stay in the order of its
        // enumerators; the same holds for the justify table.
        constexpr gui::AlignItems map[] = {gui::AlignItems::Start, gui::AlignItems::Center, gui::AlignItems::End,
                                           gui::AlignItems::Stretch, gui::AlignItems::Baseline};
        box = std::move(box).items(map[static_cast<int>(*align)]);
    } else if (!grid && direction == Direction::Row) {
        // Rows centre their children across the row by default; columns and grids keep the box's
        // own alignment.
        box = std::move(box).items_center();
    }
    if (justify) {
        constexpr gui::Justify map[] = {gui::Justify::Start, gui::Justify::Center, gui::Justify::End, gui::Justify::SpaceBetween,
                                        gui::Justify::SpaceAround};
        box = std::move(box).justify(map[static_cast<int>(*justify)]);
    }
    if (wrap)
        box = std::move(box).flex_wrap();
    // A basis of zero shares out the space by factor alone: grow 1 and 2 in 300 px give 100 and
    // 200, whatever the contents. The zero minimums allow shrinking below the content, and an
    // explicit min_width or min_height further down replaces them.
    if (grow)
        box = std::move(box).grow(std::max(*grow, 0.f)).basis(gui::px(0)).min_w(gui::px(0)).min_h(gui::px(0));
    if (shrink)
        box = std::move(box).shrink(*shrink ? 1 : 0);
    // Other kinds return nullopt, which leaves that side unset.
    auto size = [&](SizeSpec const& spec) -> std::optional<gui::Length> {
        if (spec.kind == SizeSpec::Kind::Px)
            return gui::px(spec.px * theme.scale);
        if (spec.kind == SizeSpec::Kind::Fill)
            return gui::percent(100);
        return std::nullopt;
    };
    if (auto w = size(width)) box = std::move(box).w(*w);
    if (auto h = size(height)) box = std::move(box).h(*h);
    if (min_width) box = std::move(box).min_w(gui::px(*min_width * theme.scale));
    if (max_width) box = std::move(box).max_w(gui::px(*max_width * theme.scale));
    if (min_height) box = std::move(box).min_h(gui::px(*min_height * theme.scale));
    if (max_height) box = std::move(box).max_h(gui::px(*max_height * theme.scale));
    if (background)
        box = std::move(box).bg(background_color(*background, theme));
    if (border != BorderLine::None)
        box = std::move(box).border(1, border == BorderLine::Line ? theme.line : theme.line2);
    if (radius)
        box = std::move(box).rounded(radius_px(*radius, theme));
    if (shadow)
        box = std::move(box).shadow(Theme::shadow_panel(theme));
    return box;
}

gui::Div press_looks(gui::Div box, std::string const& id, Layout const& layout, Theme const& theme) {
    gui::Hsla hover, pressed;
    if (layout.background) {
        // The looks derive from the layout's own background, lightened on a dark theme and
        // darkened on a light one, with pressed twice as strong as hover.
        auto base = background_color(*layout.background, theme);
        hover = theme.dark ? over(base, gui::white(), 0.035f) : over(base, gui::black(), 0.03f);
        pressed = theme.dark ? over(base, gui::white(), 0.07f) : over(base, gui::black(), 0.06f);
    } else {
        hover = theme.sel;
        pressed = theme.dark ? theme.line2 : theme.line;
        // The tint would otherwise appear as a sharp rectangle on a box without a background; a
        // radius set by the layout wins.
        if (!layout.radius)
            box = std::move(box).rounded(theme.radii.sm);
    }
    gui::StyleRefinement h, p;
    h.background = gui::Fill{hover, {}};
    p.background = gui::Fill{pressed, {}};
    return std::move(box).id(id).hover(h).active(p);
}

gui::Div pressable(gui::Div box, std::optional<std::string> const& id, PressHandler const& handler, Layout const& layout,
                   Theme const& theme) {
    // A handler is attached only when there is an id, which is why Stack::on_press fills one in.
    if (!id)
        return box;
    if (!handler)
        return std::move(box).id(*id);
    return press_looks(std::move(box), *id, layout, theme)
        .on_click([handler](gui::ClickEvent const&, gui::EventControl&, gui::Window& w, gui::App& app) { (*handler)(w, app); });
}

Stack Stack::on_press(std::function<void(gui::Window&, gui::App&)> f, std::source_location at) && {
    press = std::make_shared<std::function<void(gui::Window&, gui::App&)> const>(std::move(f));
    // The id comes from the call site, such as "stack:list.cpp:12:5", so it is the same each
    // frame. Stacks made in a loop at one site share it unless they set element_id themselves.
    if (!element_id)
        element_id = std::string("stack:") + at.file_name() + ":" + std::to_string(at.line()) + ":" + std::to_string(at.column());
    return std::move(*this);
}

gui::Div Stack::render(gui::Window& window, gui::App& app) && {
    auto theme = Theme::of(window, app);
    auto box = layout.apply(gui::div(), theme);
    // Children are moved out, so a Stack can be rendered once.
    for (auto& c : children)
        box = std::move(box).child(std::move(c));
    return pressable(std::move(box), element_id, press, layout, theme);
}

}
