/*
 * Carries a canvas's input two ways: out to the app as events, and into the navigator that pans
 * and zooms it. Pointer reports are built from the mapping passed in, so positions and hit tests
 * agree with the view it describes. A drag starts in the box's press listener and goes on in
 * window listeners, with the navigator holding its last position between them.
 */
#include "ui/app_view/canvas_events.h"

#include "ui/graphics/ink.h"

#include "gui/app.h"
#include "gui/window.h"

namespace zorv_ui::app_view::canvas_events {

namespace g = graphics;
namespace json = zorv_core::json;
using json::Value;

Handlers handlers(Sink const& sink, tree::NodeId node, props::Reader const& read) {
    auto const make = [&](std::string_view prop, EventName event) -> Handler {
        if (!read.listens(prop))
            return nullptr;
        // Shared, so a callback queued for the next frame can keep the handler alive after the
        // listeners that queued it are gone.
        return std::make_shared<std::function<void(Value, gui::App&)> const>(
            [sink, node, event](Value value, gui::App& app) { (*sink)(UiEvent{node, event, std::move(value)}, app); });
    };
    return {make("onPointerDown", EventName::PointerDown), make("onPointerMove", EventName::PointerMove),
            make("onPointerUp", EventName::PointerUp), make("onView", EventName::View), make("onStroke", EventName::Stroke)};
}

Value pointer_value(std::vector<g::shapes::Shape> const& shapes, g::navigate::Mapping const& m, std::optional<gui::MouseButton> button,
                    gui::Modifiers modifiers, gui::Point position) {
    auto const p = m.to_plane(position);
    // Dividing by the scale keeps the slack at 4 pixels on screen: 2 plane units at scale 2, 8 at
    // scale 0.5. The test also avoids dividing by zero.
    float const tolerance = m.scale > 0 ? 4 / m.scale : 4;
    Value shape(nullptr);
    // Searched from the end, so the later of two overlapping shapes wins. A shape without an id is
    // passed over and doesn't hide one before it that has an id.
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
        if (it->id && g::geometry::Reach::touches(it->reach, p, tolerance)) {
            shape = *it->id;
            break;
        }
    Value named(nullptr);
    if (button)
        named = Value(*button == gui::MouseButton::Right ? "right" : *button == gui::MouseButton::Middle ? "middle" : "left");
    json::Object keys;
    keys.add("shift", modifiers.shift).add("alt", modifiers.alt).add("command", modifiers.control).add("control", false);
    json::Object out;
    out.add("x", g::ink::rounded(p.x)).add("y", g::ink::rounded(p.y));
    out.add("width", g::ink::rounded(m.view_size.width)).add("height", g::ink::rounded(m.view_size.height));
    out.add("button", std::move(named)).add("keys", Value(std::move(keys))).add("shape", std::move(shape));
    return Value(std::move(out));
}

gui::Div pan_and_zoom(gui::Div box, canvas::Navigator const& n) {
    box = std::move(box).on_scroll_wheel([n](gui::ScrollWheelEvent const& e, gui::EventControl& control, gui::Window& w, gui::App& app) {
        auto const d = e.delta.in_pixels(w.line_height());
        if (e.modifiers.control)
            g::navigate::wheel_zoom(*n, e.position, d.y);
        else
            g::navigate::pan(*n, d);
        n->last_used = app.now();
        control.stop_propagation();
        w.refresh();
    });
    box = std::move(box).on_pinch([n](gui::PinchEvent const& e, gui::EventControl& control, gui::Window& w, gui::App& app) {
        // The pinch delta is a relative change: 0.1 zooms by 1.1, and -0.2 by 0.8.
        g::navigate::zoom_about(*n, e.position, 1 + e.delta);
        n->last_used = app.now();
        control.stop_propagation();
        w.refresh();
    });
    // Listens in the capture phase, so a press that begins a drag is stopped before the canvas's
    // own press listener could start a stroke with it.
    return std::move(box).capture_mouse_down(gui::MouseButton::Left, [n](gui::MouseDownEvent const& e, gui::EventControl& control,
                                                                          gui::Window& w, gui::App& app) {
        n->last_used = app.now();
        if (n->space_held && !n->still) {
            n->drag = e.position;
            control.stop_propagation();
            w.refresh();
        }
    });
}

// Listens on the window, so the drag goes on when the pointer leaves the box. The canvas calls
// this at each paint.
void follow_drag(canvas::Navigator const& n, gui::Window& window) {
    window.on_mouse_event([n](gui::MouseMoveEvent const& e, gui::Window& w, gui::App&) {
        if (!n->drag)
            return;
        g::navigate::pan(*n, {e.position.x - n->drag->x, e.position.y - n->drag->y});
        // The anchor moves along because each pan is a step: going from 100 to 110 and then 115
        // pans by 10 and then 5, not 15.
        n->drag = e.position;
        w.refresh();
    });
    window.on_mouse_up([n](gui::MouseUpEvent const&, gui::Window& w, gui::App&) {
        // The release of whichever button ends the drag, and a redraw is asked for only if there
        // was one.
        if (std::exchange(n->drag, std::nullopt))
            w.refresh();
    });
}

}
