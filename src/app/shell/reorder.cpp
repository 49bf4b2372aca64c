/*
 * Carries a drag from its first preview to the drop. The preview callback in reorderable writes
 * the shell's drag, drop_area marks it as moved once it is past the latch, and from then on the
 * items' move handlers set the gap through drag_over. The gap names a target and a side, not an
 * index, and moved turns it into an order both while dragging and at the drop. drop_dragged then
 * takes the drag out of the shell and either opens the item or sends the new order, while
 * clear_stale removes a drag that got no drop.
 */
#include "app/shell/reorder.h"

#include "app/shell/frames.h"
#include "app/shell/marks.h"
#include "ui/kit/display.h"

#include "gui/window.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zorv_mac::shell::reorder {

namespace {

using gui::px;

// The left and top edges count as inside, the right and bottom ones do not, so a point on the
// border of two touching items belongs to one of them: a box from 0 of width 36 holds 35.9 but not
// 36.
bool inside(gui::Point p, gui::Bounds const& b) {
    return b.origin.x <= p.x && p.x < b.origin.x + b.size.width && b.origin.y <= p.y && p.y < b.origin.y + b.size.height;
}

void redraw(Shell& shell) {
    shell.tell(ask::Redraw{});
}

// What the preview keeps for the length of one drag.
struct Lift {
    // Set by the first call of the preview, which records the drag in the shell.
    bool began = false;
    // Stays true once set, so the preview does not vanish when the pointer comes back near its
    // start.
    bool shown = false;
    gui::Point start;
};

}

bool beyond_latch(gui::Point start, gui::Point now) {
    float dx = now.x - start.x, dy = now.y - start.y;
    // The distance is the straight line, so 3 across and 4 down make 5. A distance equal to the
    // latch is not yet beyond it.
    return std::sqrt(dx * dx + dy * dy) > latch_distance;
}

// With the order a, b, c, d, dragging a to after c first leaves b, c, d and then gives b, c, a, d.
// Removing the dragged id first means the target's position needs no correction.
std::vector<std::string> moved(std::vector<std::string> const& order, std::string_view dragged, std::string_view target,
                               bool after) {
    std::vector<std::string> others;
    for (auto const& id : order)
        if (id != dragged)
            others.push_back(id);
    auto at = std::find(others.begin(), others.end(), target);
    // Reached when the target has gone, and also when it is the dragged item itself, which was
    // just left out. The order stays unchanged.
    if (at == others.end())
        return order;
    others.insert(after ? at + 1 : at, std::string(dragged));
    return others;
}

std::vector<std::string> order_of(Shell const& shell, Place place) {
    std::vector<std::string> order;
    if (place == Place::Rail) {
        for (auto const& space : shell.data.workspace.spaces)
            order.push_back(space.id);
    } else if (auto const* space = shell.data.workspace.find(shell.nav.space)) {
        for (auto const& app : space->apps)
            order.push_back(app.manifest.id);
    }
    return order;
}

void drag_over(Shell& shell, std::string const& target, Place place, bool after) {
    auto order = order_of(shell, place);
    // Before the latch is passed no gap is set, so a slightly unsteady click shows no landing
    // line.
    if (!shell.drag || shell.drag->place != place || !shell.drag->moved)
        return;
    auto candidate = moved(order, shell.drag->id, target, after);
    std::optional<Gap> gap;
    // A place that would leave the order as it is gets no gap: in a, b, c, dropping b after a
    // changes nothing, so no line is drawn.
    if (candidate != order)
        gap = Gap{target, after};
    // Pointer moves within the same half end here and cause no redraw.
    if (gap == shell.drag->gap)
        return;
    shell.drag->gap = std::move(gap);
    redraw(shell);
}

void drop_dragged(Shell& shell) {
    // Items and their container both call this on a drop. Taking the drag out first means a second
    // call finds none and does nothing.
    auto drag = std::exchange(shell.drag, std::nullopt);
    if (!drag)
        return;
    if (!drag->moved) {
        if (drag->place == Place::Rail)
            shell.open_space_by_id(drag->id);
        else
            shell.navigate([&](nav::Nav& n) { n.screen = nav::App{drag->id}; });
        return;
    }
    if (drag->gap) {
        // The order is worked out again from the current data, so spaces or apps that came or went
        // during the drag are taken into account.
        auto order = moved(order_of(shell, drag->place), drag->id, drag->gap->target, drag->gap->after);
        if (drag->place == Place::Rail)
            shell.tell(ask::Chrome{chrome::ReorderSpaces{std::move(order)}});
        else
            shell.tell(ask::Chrome{chrome::ReorderApps{shell.nav.space, std::move(order)}});
    }
    // Needed without a gap too, since the dragged item is still drawn dimmed.
    redraw(shell);
}

bool clear_stale(Shell& shell, gui::Window const& window) {
    if (!shell.drag || window.is_dragging())
        return false;
    shell.drag.reset();
    return true;
}

// Leaves the height, padding and corner radius to the caller, since the row and card previews
// differ in them.
gui::Div row(live::palette::Mark const& mark, std::string name, Theme const& theme) {
    return gui::div().flex().flex_row().items_center().gap(10).bg(theme.panel).shadow(Theme::shadow_pop(theme))
        .text_size(13).font_weight(560).text_color(theme.ink)
        .child(palette::mark(mark, theme, 20))
        .child(overlays::cut_label(std::move(name), theme.ink, 13, 560));
}

gui::Element lifted_view(Lifted const& lifted, gui::Point grab, Theme const& theme) {
    // The corner radius keeps the ratio 11 to 36: a mark of 36 px gets 11, one of 18 px gets 5.5.
    if (auto const* tile = std::get_if<lifted::Tile>(&lifted))
        return gui::div().w(tile->width).h(tile->height).padding({px(tile->top), px(0), px(0), px(0)}).flex().flex_row()
            .justify(gui::Justify::Center)
            .child(gui::div().flex_shrink_none().rounded(tile->mark_size * 11 / 36).shadow(Theme::shadow_pop(theme))
                       .child(palette::mark(tile->mark, theme, tile->mark_size)));
    if (auto const* r = std::get_if<lifted::Row>(&lifted))
        return row(r->mark, r->name, theme).w(r->width).h(32).px_(10).rounded(8);
    auto const& card = std::get<lifted::Card>(lifted);
    // The padding shifts the card towards the grab point. A grab at (100, 60) gives 74 left and 38
    // above, so the point lies 26 px into the card and 22 px down, half its height. Smaller grabs
    // stop at zero padding.
    return gui::div().padding({px(std::max(0.0f, grab.y - 22)), px(0), px(0), px(std::max(0.0f, grab.x - 26))})
        .child(row(card.mark, card.name, theme).h(44).padding({px(0), px(16), px(0), px(9)}).rounded(12).border(1, theme.line));
}

gui::Div reorderable(gui::Div element, Slot slot, Theme const& theme, Shell& shell) {
    bool dragged = false;
    std::optional<bool> marker;
    // The place is compared as well as the id, so a drag in one strip neither dims nor marks an
    // item of the other.
    if (slot.drag && slot.drag->moved && slot.drag->place == slot.place) {
        dragged = slot.drag->id == slot.id;
        if (slot.drag->gap && slot.drag->gap->target == slot.id)
            marker = slot.drag->gap->after;
    }
    // Makes the item the reference for the absolutely placed marker below.
    element = std::move(element).relative();
    if (dragged)
        element = std::move(element).opacity(0.35f);
    if (marker) {
        // Centres the 2 px line between neighbours: a gap of 8 gives -5, so the line covers 3 to 5
        // px outside the item's edge, around the middle at 4.
        float beyond = -(slot.gap + 2) / 2;
        auto bar = gui::div().id("drop-marker").absolute().rounded(9999).bg(theme.accent);
        if (slot.horizontal) {
            bar = std::move(bar).top(px(4)).bottom(px(4)).w(2);
            bar = *marker ? std::move(bar).right(px(beyond)) : std::move(bar).left(px(beyond));
        } else {
            bar = std::move(bar).left(px(4)).right(px(4)).h(2);
            bar = *marker ? std::move(bar).bottom(px(beyond)) : std::move(bar).top(px(beyond));
        }
        element = std::move(element).child(std::move(bar));
    }
    // Shared, so that copies of the preview callback work on the same state.
    auto lift = std::make_shared<Lift>();
    auto view = [&shell, lift, id = slot.id, place = slot.place, lifted = slot.lifted](gui::Point grab, gui::Window& window,
                                                                                        gui::App& app) -> gui::Element {
        // The drag starts with the first preview, not at the press. It is recorded as not moved,
        // which makes an early release open the item.
        if (!lift->began) {
            lift->began = true;
            lift->start = window.mouse_position();
            shell.drag = Drag{id, place, std::nullopt, lift->start, false};
            window.refresh();
        }
        if (!lift->shown)
            lift->shown = beyond_latch(lift->start, window.mouse_position());
        if (!lift->shown)
            return gui::div();
        return lifted_view(lifted, grab, Theme::of(window, app));
    };
    return std::move(element)
        .on_drag<Dragged>(Dragged{slot.id, slot.place}, std::move(view))
        .on_drag_move<Dragged>([&shell, id = slot.id, place = slot.place, horizontal = slot.horizontal](
                                   Dragged const&, gui::DragMoveEvent const& e, gui::Window&, gui::App&) {
            // Positions outside the item are ignored, so only the item under the pointer proposes
            // a gap.
            if (!inside(e.position, e.bounds))
                return;
            // The exact middle counts as after: for an item from 100 of width 40, 119 is before
            // and 120 is after.
            bool after = horizontal ? e.position.x >= e.bounds.origin.x + e.bounds.size.width / 2
                                    : e.position.y >= e.bounds.origin.y + e.bounds.size.height / 2;
            drag_over(shell, id, place, after);
        })
        .on_drop<Dragged>([&shell](Dragged const&, gui::Window&, gui::App&) { drop_dragged(shell); });
}

gui::Div drop_area(gui::Div element, Place place, Shell& shell) {
    return std::move(element)
        .on_drag_move<Dragged>([&shell, place](Dragged const&, gui::DragMoveEvent const& e, gui::Window&, gui::App&) {
            auto& drag = shell.drag;
            if (!drag || drag->place != place)
                return;
            bool in = inside(e.position, e.bounds);
            // Until the latch is passed this handler only watches the distance, from the same
            // start point as the preview. It redraws when the state changes, not on each move.
            if (!drag->moved) {
                drag->moved = beyond_latch(drag->start, e.position);
                bool cleared = !in && drag->gap;
                if (!in)
                    drag->gap.reset();
                if (drag->moved || cleared)
                    redraw(shell);
                return;
            }
            // Outside the container the gap goes, so a release there keeps the old order. Between
            // two items the pointer is still inside, and the last gap stays.
            if (!in && drag->gap) {
                drag->gap.reset();
                redraw(shell);
            }
        })
        .on_drop<Dragged>([&shell](Dragged const&, gui::Window&, gui::App&) { drop_dragged(shell); });
}

}
