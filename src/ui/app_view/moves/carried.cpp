/*
 * Turns the state of a drag board into offsets for a drop container's children and a change of its
 * size. Nothing is kept between calls. slide_of asks slides first, and like growth_of it scales
 * the room of one item by -1, 0 or 1 along the container's flow.
 */
#include "ui/app_view/moves/carried.h"

namespace zorv_ui::app_view::moves {

namespace {

bool lands_in(drag::Carry const& carry, drag::Key container) {
    return carry.landing.kind != drag::Mark::None && drag::Key{carry.landing.view, carry.landing.node} == container;
}

// One item's room in the container's flow: the carried size and a gap.
gui::Point item_room(drag::Container const& c, drag::Carry const& carry) {
    return c.flow == Flow::Row ? gui::Point{c.gap + carry.size.width, 0} : gui::Point{0, c.gap + carry.size.height};
}

}

bool slides(drag::Board const& board, drag::Key container) {
    if (!board.carry || board.carry->state == drag::State::FlyingBack)
        return false;
    auto it = board.containers.find(container);
    return it != board.containers.end() && !it->second.line_landing && it->second.flow != Flow::Grid;
}

std::optional<gui::Point> slide_of(drag::Board const& board, drag::Key container, std::size_t index,
                                   std::optional<std::size_t> carried_at) {
    if (!slides(board, container))
        return std::nullopt;
    auto const& carry = *board.carry;
    bool const here = lands_in(carry, container);
    auto const a = carry.landing.index;
    int factor = 0;
    if (carried_at) {
        auto const n = *carried_at;
        if (index != n) {
            // The landing index counts the children without the carried one. Lifted from 1 and
            // landing at 2, child 2 gets -1 and closes the gap, while child 3 gets -1 + 1 = 0 and
            // stays.
            factor = index > n ? -1 : 0;
            if (here && (index > n ? index - 1 : index) >= a)
                factor += 1;
        }
    } else if (here) {
        factor = index >= a ? 1 : 0;
    }
    auto const room = item_room(board.containers.at(container), carry);
    return gui::Point{factor * room.x, factor * room.y};
}

gui::Size growth_of(drag::Board const& board, drag::Key container, bool carried_here) {
    auto it = board.containers.find(container);
    if (!board.carry || it == board.containers.end() || board.carry->state == drag::State::FlyingBack)
        return {0, 0};
    bool const here = lands_in(*board.carry, container);
    // A thing over the container it came from changes nothing, since its room is already there.
    float const factor = carried_here ? (here ? 0.f : -1.f) : (here ? 1.f : 0.f);
    auto const room = item_room(it->second, *board.carry);
    return {factor * room.x, factor * room.y};
}

}
