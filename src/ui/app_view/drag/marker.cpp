// The landing marker: the thin line in the gap where a carried thing would land, in a
// container that lands things on a line (a grid, or `landing` "line"). The view whose
// container the board chose draws it over the container's children, in the accent
// colour, while the carry is under way.
#include "ui/app_view/drawing.h"

#include "ui/app_view/drag/board.h"
#include "ui/app_view/drag/ghost.h"

#include "gui/window.h"

namespace zorv_ui::app_view {

std::optional<gui::Element> Drawing::landing_marker() {
    if (inert)
        return std::nullopt;
    auto const& carry = view.m_board->carry;
    if (!carry || carry->state == drag::State::FlyingBack || carry->landing.kind != drag::Mark::Line ||
        carry->landing.view != view.m_view_id)
        return std::nullopt;
    auto const marker = carry->landing.marker;
    // Under the ghost.
    return gui::Element(drag::above_at(marker.origin, gui::drag_priority - 1)
                            .id("landing-marker")
                            .w(marker.size.width)
                            .h(marker.size.height)
                            .bg(paint.theme.accent)
                            .rounded(1));
}

}
