/*
 * Fills the gaps in the app's Layout with the drop zone's defaults, adds the children, and
 * attaches the drag highlight and drop callback only when on_drop() has set a handler.
 */
#include "ui/kit/drop_zone.h"

namespace zorv_ui::kit {

DropZone DropZone::on_drop(std::function<void(std::vector<std::string> const&, gui::Window&, gui::App&)> f) && {
    drop = std::make_shared<std::function<void(std::vector<std::string> const&, gui::Window&, gui::App&)> const>(std::move(f));
    return std::move(*this);
}

gui::Div DropZone::render(gui::Window& window, gui::App& app) && {
    auto t = Theme::of(window, app);
    Layout l = layout;
    for (auto* side : {&l.padding_top, &l.padding_right, &l.padding_bottom, &l.padding_left})
        if (!*side)
            *side = 8;
    if (!l.gap) l.gap = 3;
    if (!l.align) l.align = Align::Center;
    if (!l.justify) l.justify = Justify::Center;
    // None counts as unset, so there is a border for the drag highlight to recolour.
    if (l.border == BorderLine::None) l.border = BorderLine::Strong;
    if (!l.radius) l.radius = Radius::Lg;
    auto box = l.apply(gui::div(), t).id(id);
    for (auto& c : children)
        box = std::move(box).child(std::move(c));
    if (!drop)
        return box;
    gui::StyleRefinement over;
    over.background = gui::Fill{t.accent_soft, {}};
    over.border_color = t.accent;
    // The callback holds its own share of the handler, since a drop comes long after this builder
    // has been used up.
    return std::move(box).file_drag_over(over).on_file_drop(
        [drop = drop](std::vector<std::string> const& paths, gui::Window& w, gui::App& a) {
            std::vector<std::string> copy(paths.begin(), paths.end());
            (*drop)(copy, w, a);
        });
}

}
