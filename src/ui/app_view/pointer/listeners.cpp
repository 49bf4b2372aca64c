/*
 * Attaches pointer listeners to a drawn box and carries out what the functions of pointing.h
 * decide. At prepaint listen() stores the box's bounds and registers window-wide move and release
 * listeners, while presses and wheel turns are heard on the box itself. Each event updates the
 * node's Pointing and yields an Outcome, which act() turns into sends through the sink, a flush at
 * the next frame and redraws. A box with a Lifting also puts a carry on the shared board once a
 * left press becomes a drag, and a release puts it down.
 */
#include "ui/app_view/pointer/listeners.h"

#include "ui/app_view/moves/motions.h"

#include "gui/app.h"
#include "gui/window.h"

namespace zorv_ui::app_view::pointer {

using gui::MouseButton;

namespace {

// Copied into every listener of the box. The copies share one Bounds through the pointer, so what
// prepaint stores is what the mouse handlers read later.
struct Context {
    Listening listening;
    std::shared_ptr<gui::Bounds> bounds = std::make_shared<gui::Bounds>();

    Box box() const {
        Listens listens = listening.listens;
        // With the axis at None, moved() makes no DragRecord, so released() has no drag to report
        // and DragEnd comes from the carry alone.
        if (listening.lifting)
            listens.drag = Axis::None;  // a carried box stays in place; its ghost moves
        return Box{listening.node, *bounds, listens, listening.scale};
    }

    // Needs listening.lifting to be set. The board is shared, so its carry may belong to another
    // box or view; both view and node must match, and it must still be under way.
    bool carrying_here() const {
        auto const& lifting = *listening.lifting;
        auto const& carry = lifting.board->carry;
        return carry && carry->source == drag::Key{lifting.view, listening.node} && carry->state == drag::State::Carrying;
    }

    // A move with the left button held past the press distance lifts the item, or carries
    // it on when it was lifted here.
    void carry_on(gui::MouseMoveEvent const& e, gui::Window& w, gui::App& a) const {
        // moved() has already handled this same event, so the phase is current: the move that
        // passes the press distance is also the one that lifts.
        auto& pointing = this->pointing();
        if (!listening.lifting || pointing.phase != Phase::Dragging || e.pressed_button != MouseButton::Left ||
            pointing.button != MouseButton::Left)
            return;
        auto const& lifting = *listening.lifting;
        auto& board = *lifting.board;
        // Files from another program still said to hover: no press is possible while they
        // are dragged, so that drag ended unseen (its view stopped drawing).
        if (board.carry && board.carry->outside && board.carry->state == drag::State::Carrying)
            board.carry.reset();
        // A carry already on the board is never replaced by this box; if it is another box's,
        // carrying_here() below ends the call.
        bool const fresh = !board.carry;
        if (fresh) {
            drag::Carry carry;
            carry.item = lifting.item;
            carry.source = {lifting.view, listening.node};
            carry.from_app = lifting.from_app;
            carry.parent = lifting.parent;
            if (lifting.parent)
                carry.index = lifting.index;
            carry.size = bounds->size;
            carry.glide = lifting.put_back;
            // Where inside the box it was gripped. A press at (120, 50) on a box whose origin is
            // (100, 40) gives (20, 10).
            carry.grab = {pointing.press_position.x - bounds->origin.x, pointing.press_position.y - bounds->origin.y};
            carry.pointer = pointing.press_position;
            carry.put_back = [ctx = *this](gui::Window& pw, gui::App& pa) {
                auto& p = ctx.pointing();
                p.phase = Phase::Up;  // the release that follows is no press
                if (!ctx.listening.listens.drag_end)
                    return;
                auto const& c = ctx.listening.lifting->board->carry;
                // If the carry is gone by now, the press position stands in, so the offset comes
                // out as 0 and the speed as 0.
                gui::Point const at = c ? c->pointer : p.press_position;
                gui::Point const speed = c ? c->speed() : gui::Point{0, 0};
                // Unrounded, as the key put it back.
                zorv_core::json::Object end;
                end.add("x", at.x - p.press_position.x).add("y", at.y - p.press_position.y)
                    .add("vx", static_cast<double>(speed.x)).add("vy", static_cast<double>(speed.y)).add("dropped", false);
                ctx.send(UiEvent{ctx.listening.node, zorv_core::tree::EventName::DragEnd, std::move(end)}, pa);
                pw.refresh();
            };
            board.carry = std::move(carry);
            drag::put_back_on_escape_from(lifting.board, a);
        }
        if (!carrying_here())
            return;
        board.carry->moved(a.now(), e.position);
        board.carry->landing = board.over();
        // Sent only for the move that lifted the item. moved() may have just left a PointerMove
        // pending, and it has to go out before DragStart to keep the order of events.
        if (fresh && listening.listens.drag_start) {
            if (auto move = take_move(pointing))
                send(*move, a);
            send(UiEvent{listening.node, zorv_core::tree::EventName::DragStart,
                         value(box(), MouseButton::Left, e.modifiers, e.position)},
                 a);
        }
        w.refresh();
    }

    // Puts the carry down: into the container under the pointer, or back.
    void put_down(gui::Point at, gui::Window& w, gui::App& a) const {
        // Does nothing unless this box's own carry is under way, so it can be called for any
        // release of a left press.
        if (!listening.lifting || !carrying_here())
            return;
        auto& pointing = this->pointing();
        if (auto move = take_move(pointing))
            send(*move, a);
        auto& board = *listening.lifting->board;
        board.carry->moved(a.now(), at);
        // Read before release() is called, while the carry is sure to be there.
        auto const speed = board.carry->speed();
        auto drop = board.release(a.now(), a.reduce_motion());
        // There may be a drop without a handler, or with an empty one. The handler runs before
        // this box's DragEnd is sent.
        if (drop && drop->first && *drop->first)
            (*drop->first)(drop->second, a);
        if (listening.listens.drag_end) {
            gui::Point const offset{at.x - pointing.press_position.x, at.y - pointing.press_position.y};
            auto end = drag_end_value(offset, speed);
            // Relies on drag_end_value adding "dropped" last. A member added after it there would
            // be overwritten here instead.
            std::get<zorv_core::json::Object>(end.data).members.back().value = drop.has_value();
            send(UiEvent{listening.node, zorv_core::tree::EventName::DragEnd, std::move(end)}, a);
        }
        w.refresh();
    }
    // Looked up by node on each call, so no listener holds a reference into the map from one event
    // to the next.
    Pointing& pointing() const { return (*listening.pointings)[listening.node]; }

    void send(UiEvent const& event, gui::App& app) const {
        if (listening.sink && *listening.sink)
            (*listening.sink)(event, app);
    }

    void act(Outcome outcome, gui::Window& window, gui::App& app) const {
        for (auto const& e : outcome.send)
            send(e, app);
        if (outcome.flush_next_frame) {
            window.on_next_frame([ctx = *this](gui::Window&, gui::App& a) {
                // The node may have lost its entry before the frame comes; find() lets the flush
                // end quietly then. The move may also have gone out already ahead of another
                // event, in which case take_move gives nothing.
                auto it = ctx.listening.pointings->find(ctx.listening.node);
                if (it == ctx.listening.pointings->end())
                    return;
                if (auto move = take_move(it->second))
                    ctx.send(*move, a);
            });
            // Asks for a redraw so that a next frame comes even when nothing else changes.
            window.refresh();
        }
        if (outcome.redraw)
            window.refresh();
    }

    // Captures the motions, node and time by themselves. Without motions the offset is reported
    // just as the pointer left it.
    Throw to_motion(gui::App& app) const {
        auto motions = listening.motions;
        auto node = listening.node;
        auto now = app.now();
        return [motions, node, now](Thrown const& t) {
            return motions ? motions->thrown(node, t.offset, t.velocity, now) : t.offset;
        };
    }
};

}

// A drag whose offset is zero still gives a value, so the result also tells whether the box is
// being dragged.
std::optional<gui::Point> drag_offset(Pointings const& pointings, NodeId node) {
    auto it = pointings.find(node);
    if (it == pointings.end() || !it->second.drag)
        return std::nullopt;
    return it->second.drag->offset;
}

gui::Div also_on_prepaint(gui::Div box, std::function<void(gui::Bounds, gui::Window&, gui::App&)> work) {
    auto before = std::move(box.hooks().prepaint);
    box.hooks().prepaint = [before = std::move(before), work = std::move(work)](gui::Bounds bounds, gui::Window& w,
                                                                              gui::App& a) {
        // The earlier hook's result must be handed back, since paint reads it; the added work
        // returns nothing of its own.
        std::any kept;
        if (before)
            kept = before(bounds, w, a);
        work(bounds, w, a);
        return kept;
    };
    return box;
}

gui::Div listen(gui::Div box, Listening listening) {
    Context const ctx{std::move(listening)};
    box = also_on_prepaint(std::move(box), [ctx](gui::Bounds bounds, gui::Window& window, gui::App&) {
        *ctx.bounds = bounds;
        // Moves and releases reach the box wherever the pointer is, so that it hears the
        // pointer leave and a press end outside it.
        window.on_mouse_event([ctx](gui::MouseMoveEvent const& e, gui::Window& w, gui::App& a) {
            // moved() has to come first, because carry_on acts on the phase it sets.
            ctx.act(moved(ctx.pointing(), ctx.box(), e, a.now()), w, a);
            ctx.carry_on(e, w, a);
        });
        window.on_mouse_up([ctx](gui::MouseUpEvent const& e, gui::Window& w, gui::App& a) {
            if (e.button == MouseButton::Left && ctx.pointing().button == MouseButton::Left &&
                ctx.pointing().phase != Phase::Up)
                ctx.put_down(e.position, w, a);
            // Runs after put_down, since it sets the phase to Up. This order also sends the
            // carry's DragEnd before PointerUp.
            ctx.act(released(ctx.pointing(), ctx.box(), e, ctx.to_motion(a)), w, a);
        });
    });
    for (auto button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
        box = std::move(box).on_mouse_down(button, [ctx](gui::MouseDownEvent const& e, gui::EventControl&,
                                                         gui::Window& w, gui::App& a) {
            if (ctx.bounds->contains(e.position))
                ctx.act(pressed(ctx.pointing(), ctx.box(), e), w, a);
        });
    // A box that can be dragged shows the open hand, and the closed one while dragged.
    if (ctx.listening.listens.drag != Axis::None)
        box = std::move(box).cursor(drag_offset(*ctx.listening.pointings, ctx.listening.node) ? gui::CursorStyle::Grabbing
                                                                                              : gui::CursorStyle::Grab);
    if (ctx.listening.listens.wheel)
        box = std::move(box).on_scroll_wheel([ctx](gui::ScrollWheelEvent const& e, gui::EventControl& control,
                                                   gui::Window& w, gui::App& a) {
            ctx.act(scrolled(ctx.pointing(), ctx.box(), e, w.line_height()), w, a);
            control.stop_propagation();
        });
    return box;
}

}
