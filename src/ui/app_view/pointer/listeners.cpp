#include "ui/app_view/pointer/listeners.h"

#include "ui/app_view/moves/motions.h"

#include "gui/app.h"
#include "gui/window.h"

namespace zorv_ui::app_view::pointer {

using gui::MouseButton;

namespace {

struct Context {
    Listening listening;
    std::shared_ptr<gui::Bounds> bounds = std::make_shared<gui::Bounds>();

    Box box() const { return Box{listening.node, *bounds, listening.listens, listening.scale}; }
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
                auto it = ctx.listening.pointings->find(ctx.listening.node);
                if (it == ctx.listening.pointings->end())
                    return;
                if (auto move = take_move(it->second))
                    ctx.send(*move, a);
            });
            window.refresh();
        }
        if (outcome.redraw)
            window.refresh();
    }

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

std::optional<gui::Point> drag_offset(Pointings const& pointings, NodeId node) {
    auto it = pointings.find(node);
    if (it == pointings.end() || !it->second.drag)
        return std::nullopt;
    return it->second.drag->offset;
}

gui::Div listen(gui::Div box, Listening listening) {
    Context const ctx{std::move(listening)};
    box = std::move(box).on_prepaint([ctx](gui::Bounds bounds, gui::Window& window, gui::App&) {
        *ctx.bounds = bounds;
        // Moves reach the box wherever the pointer is, so that it hears the pointer leave.
        window.on_mouse_event([ctx](gui::MouseMoveEvent const& e, gui::Window& w, gui::App& a) {
            auto& pointing = ctx.pointing();
            if (pointing.phase != Phase::Up && !e.pressed_button && pointing.button) {
                // The button came up outside the box: the press ends there.
                gui::MouseUpEvent up{*pointing.button, e.position, e.modifiers, 1};
                ctx.act(released(pointing, ctx.box(), up, ctx.to_motion(a)), w, a);
            }
            ctx.act(moved(ctx.pointing(), ctx.box(), e, a.now()), w, a);
        });
        return std::any();
    });
    for (auto button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        box = std::move(box).on_mouse_down(button, [ctx](gui::MouseDownEvent const& e, gui::EventControl&,
                                                         gui::Window& w, gui::App& a) {
            if (ctx.bounds->contains(e.position))
                ctx.act(pressed(ctx.pointing(), ctx.box(), e), w, a);
        });
        box = std::move(box).on_mouse_up(button, [ctx](gui::MouseUpEvent const& e, gui::EventControl&, gui::Window& w,
                                                       gui::App& a) {
            ctx.act(released(ctx.pointing(), ctx.box(), e, ctx.to_motion(a)), w, a);
        });
    }
    if (ctx.listening.listens.wheel)
        box = std::move(box).on_scroll_wheel([ctx](gui::ScrollWheelEvent const& e, gui::EventControl& control,
                                                   gui::Window& w, gui::App& a) {
            ctx.act(scrolled(ctx.pointing(), ctx.box(), e, w.line_height()), w, a);
            control.stop_propagation();
        });
    return box;
}

}
