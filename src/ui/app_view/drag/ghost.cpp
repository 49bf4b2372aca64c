// The ghost: the copy of a carried box that follows the pointer above everything in the
// window, drawn by the view the box was lifted from while the box is in its tree. Its
// boxes are drawn inert (they listen to nothing and join no carry); it is lifted (the
// lifted shadow) while carried and takes the box's own look once let go, as it glides to
// where it lands or back home.
#include "ui/app_view/drawing.h"

#include "ui/app_view/drag/board.h"
#include "ui/app_view/moves/shown.h"

#include "gui/window.h"

namespace zorv_ui::app_view {

std::optional<gui::Element> Drawing::ghost() {
    if (inert)
        return std::nullopt;
    auto& board = *view.m_board;
    if (!board.carry || board.carry->outside || board.carry->source.first != view.m_view_id)
        return std::nullopt;
    auto& carry = *board.carry;
    auto const source = carry.source.second;
    auto const* node = view.m_tree.node(source);
    if (!node || node->is_text())
        return std::nullopt;
    if (carry.state != drag::State::Carrying) {
        auto [at, moving] = motion::Glide::sample(carry.ghost, window.frame_instant());
        if (moving)
            window.request_animation_frame();
    }
    gui::Point const at = carry.ghost_at();

    props::Reader read(node->props, paint.theme, paint.app_colour);
    auto layout = read.layout();
    layout.width = kit::SizeSpec::of_px(carry.size.width);
    layout.height = kit::SizeSpec::of_px(carry.size.height);
    layout.grow.reset();
    layout.shrink = false;
    layout.min_width = layout.max_width = layout.min_height = layout.max_height = std::nullopt;
    float const level = carry.state == drag::State::Carrying ? 2.f : layout.shadow ? 1.f : 0.f;
    layout.shadow = false;

    Drawing copy{view, paint, window, app, depth};
    copy.inert = true;
    auto box = layout.apply(gui::div().id("carry-ghost"), paint.theme);
    box = std::move(box).shadow(moves::shadows_at(level, paint.theme)).children(copy.children(source));
    // Laid out at the area's corner, drawn where the ghost is.
    return gui::Element(gui::div()
                            .absolute()
                            .top(gui::px(0))
                            .left(gui::px(0))
                            .on_place([at](gui::Bounds bounds, gui::Window&, gui::App&) {
                                return gui::Point{at.x - bounds.origin.x, at.y - bounds.origin.y};
                            })
                            .deferred(gui::drag_priority)
                            .child(std::move(box)));
}

}
