/*
 * Turns raw mouse events over one box into the events its app hears. Each of pressed, moved,
 * released and scrolled updates the node's Pointing and returns an Outcome, sending nothing
 * itself. A press starts the phase that moved() may raise to a drag and that released() ends,
 * reporting the drag, the pointer-up and the press in that order. A PointerMove waits in
 * pending_move until the next frame or until one of the events that flush it first.
 */
#include "ui/app_view/pointer/pointing.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::app_view::pointer {

namespace json = zorv_core::json;
using gui::MouseButton;
using zorv_core::tree::EventName;

namespace {

// Only JSON true counts: a missing prop, a string or a number is false.
bool is_true(json::Value const* v) { return v && v->data == json::Value::Data(true); }

// No button, or one other than these three, is reported as JSON null.
json::Value button_name(std::optional<MouseButton> button) {
    if (!button)
        return nullptr;
    switch (*button) {
    case MouseButton::Left: return "left";
    case MouseButton::Right: return "right";
    case MouseButton::Middle: return "middle";
    default: return nullptr;
    }
}

// Ctrl is the primary modifier here: it is "command", as in the key events of boxes and
// the pointer of canvases, and "control" is never held besides.
json::Object keys_of(gui::Modifiers m) {
    json::Object keys;
    keys.add("shift", m.shift).add("alt", m.alt).add("command", m.command()).add("control", false);
    return keys;
}

// The position is taken from the box's top left corner and divided by the scale. With an origin at
// x 100 and a scale of 1.5, a pointer at x 130 is reported as 20.
json::Object place(Box const& box, gui::Point at) {
    // Keeps the divisions below from dividing by zero when the scale is 0.
    float const s = std::max(box.scale, 1.1920929e-7f);
    json::Object o;
    o.add("x", rounded((at.x - box.bounds.origin.x) / s))
        .add("y", rounded((at.y - box.bounds.origin.y) / s))
        .add("width", rounded(box.bounds.size.width / s))
        .add("height", rounded(box.bounds.size.height / s));
    return o;
}

UiEvent event(Box const& box, EventName name, json::Value value) { return UiEvent{box.node, name, std::move(value)}; }

// Call it before adding another event to out, or the older move would reach the app after the
// newer event.
void flush_into(Pointing& pointing, Outcome& out) {
    if (auto move = take_move(pointing))
        out.send.push_back(std::move(*move));
}

}

Listens Listens::read(zorv_core::tree::Props const& props) {
    Listens l;
    l.press = is_true(props.find("onPress"));
    l.pointer_down = is_true(props.find("onPointerDown"));
    l.pointer_move = is_true(props.find("onPointerMove"));
    l.pointer_up = is_true(props.find("onPointerUp"));
    l.pointer_enter = is_true(props.find("onPointerEnter"));
    l.pointer_leave = is_true(props.find("onPointerLeave"));
    l.wheel = is_true(props.find("onWheel"));
    l.drag_start = is_true(props.find("onDragStart"));
    l.drag_end = is_true(props.find("onDragEnd"));
    // A string other than "x" or "y", or any other value but true, leaves the axis at None.
    if (auto const* drag = props.find("drag")) {
        if (is_true(drag))
            l.drag = Axis::Both;
        else if (auto const* s = drag->string(); s && *s == "x")
            l.drag = Axis::X;
        else if (s && *s == "y")
            l.drag = Axis::Y;
    }
    return l;
}

bool Listens::any() const {
    // drag_start and drag_end are not counted, as moved() and released() report them only for a
    // box with a drag axis.
    return press || pointer_down || pointer_move || pointer_up || pointer_enter || pointer_leave || wheel ||
           drag != Axis::None;
}

double rounded(float v) {
    double const wide = static_cast<double>(v) * 100;
    // Negative values are mirrored so that halves go away from zero on both sides: 0.125 becomes
    // 12.5, then 13, then 0.13, and -0.125 becomes -0.13.
    double const r = wide < 0 ? -std::floor(-wide + 0.5) : std::floor(wide + 0.5);
    return r / 100;
}

json::Value value(Box const& box, std::optional<MouseButton> button, gui::Modifiers keys, gui::Point at) {
    auto o = place(box, at);
    o.add("button", button_name(button)).add("keys", keys_of(keys));
    return o;
}

json::Value wheel_value(Box const& box, gui::ScrollWheelEvent const& e, float line_height) {
    float const s = std::max(box.scale, 1.1920929e-7f);
    auto const delta = e.delta.in_pixels(line_height);
    auto o = place(box, e.position);
    // The signs are flipped and the scale divided out: a delta of -30 px at scale 1.5 is reported
    // as 20.
    o.add("keys", keys_of(e.modifiers)).add("dx", rounded(-delta.x / s)).add("dy", rounded(-delta.y / s));
    return o;
}

// "dropped" must stay the last member, because the carry's put_down overwrites the last one with
// the real answer.
json::Value drag_end_value(gui::Point offset, gui::Point velocity) {
    json::Object o;
    o.add("x", rounded(offset.x))
        .add("y", rounded(offset.y))
        .add("vx", rounded(velocity.x))
        .add("vy", rounded(velocity.y))
        .add("dropped", false);
    return o;
}

// Empties the slot as it reads it, so a move is sent once, by whichever flush comes first.
std::optional<UiEvent> take_move(Pointing& pointing) { return std::exchange(pointing.pending_move, std::nullopt); }

Outcome pressed(Pointing& pointing, Box const& box, gui::MouseDownEvent const& e) {
    Outcome out;
    // The latest press wins: a second button pressed during a press replaces the first, whose
    // release is then ignored by released().
    pointing.press_position = e.position;
    pointing.button = e.button;
    pointing.phase = Phase::Pressed;
    flush_into(pointing, out);
    if (box.listens.pointer_down)
        out.send.push_back(event(box, EventName::PointerDown, value(box, e.button, e.modifiers, e.position)));
    return out;
}

Outcome moved(Pointing& pointing, Box const& box, gui::MouseMoveEvent const& e, gui::Instant now) {
    Outcome out;
    bool const hovered = box.bounds.contains(e.position);
    bool const was_hovered = std::exchange(pointing.hovered, hovered);
    Phase const before = pointing.phase;
    if (pointing.phase != Phase::Up) {
        auto const d = e.position - pointing.press_position;
        // Strictly more than 4 px: from (10, 10), a move to (13, 12) is about 3.6 and stays a
        // press, while (14, 13) is 5 and becomes a drag. Coming back closer does not undo it.
        if (std::sqrt(d.x * d.x + d.y * d.y) > drag_distance)
            pointing.phase = Phase::Dragging;
    }
    // Both the button held now and the one that began the press must be the left one.
    bool const left_held = e.pressed_button == MouseButton::Left && pointing.button == MouseButton::Left;
    if (box.listens.drag != Axis::None && pointing.phase == Phase::Dragging && left_held) {
        bool const fresh = !pointing.drag;
        if (fresh)
            pointing.drag = DragRecord{{}, pointing.press_position, {}};
        auto& drag = *pointing.drag;
        // Measured afresh from the press rather than summed, so the first offset already includes
        // the distance that started the drag.
        drag.offset = {e.position.x - drag.origin.x, e.position.y - drag.origin.y};
        if (box.listens.drag == Axis::Y)
            drag.offset.x = 0;
        if (box.listens.drag == Axis::X)
            drag.offset.y = 0;
        keep_sample(drag.samples, now, e.position);
        if (fresh && box.listens.drag_start) {
            flush_into(pointing, out);
            out.send.push_back(
                event(box, EventName::DragStart, value(box, MouseButton::Left, e.modifiers, e.position)));
        }
        out.redraw = true;
    }
    if (hovered && !was_hovered && box.listens.pointer_enter)
        out.send.push_back(event(box, EventName::PointerEnter, value(box, e.pressed_button, e.modifiers, e.position)));
    // A pressed box goes on hearing moves outside its bounds; otherwise only a hovered one does.
    if ((before != Phase::Up || hovered) && box.listens.pointer_move) {
        // Must be read before the slot is filled below. Three moves within a frame ask for one
        // flush, and only the last is sent.
        out.flush_next_frame = !pointing.pending_move;
        pointing.pending_move = event(box, EventName::PointerMove, value(box, e.pressed_button, e.modifiers, e.position));
    }
    if (!hovered && was_hovered && box.listens.pointer_leave) {
        // This also takes a move stored just above, so nothing is left for the next frame to
        // flush.
        flush_into(pointing, out);
        out.flush_next_frame = false;
        out.send.push_back(event(box, EventName::PointerLeave, value(box, e.pressed_button, e.modifiers, e.position)));
    }
    return out;
}

Outcome released(Pointing& pointing, Box const& box, gui::MouseUpEvent const& e, Throw const& to_motion) {
    Outcome out;
    // The listener hears releases from the whole window, so one without a press here, or of
    // another button, is dropped.
    if (pointing.phase == Phase::Up || pointing.button != e.button)
        return out;
    Phase const before = std::exchange(pointing.phase, Phase::Up);
    flush_into(pointing, out);
    if (pointing.drag) {
        auto drag = std::move(*pointing.drag);
        pointing.drag.reset();
        gui::Point const velocity = speed_of(drag.samples);
        Thrown const thrown{drag.offset, velocity};
        // The app is told the offset the motion gives back, which may differ from where the
        // pointer left the box.
        auto const offset = to_motion ? to_motion(thrown) : drag.offset;
        if (box.listens.drag_end)
            out.send.push_back(event(box, EventName::DragEnd, drag_end_value(offset, velocity)));
        out.redraw = true;
    }
    if (box.listens.pointer_up)
        out.send.push_back(event(box, EventName::PointerUp, value(box, e.button, e.modifiers, e.position)));
    // A press needs the left button, a pointer that never went past the drag distance, and a
    // release inside the box.
    if (e.button == MouseButton::Left && before == Phase::Pressed && box.listens.press &&
        box.bounds.contains(e.position))
        out.send.push_back(event(box, EventName::Press, nullptr));
    return out;
}

Outcome scrolled(Pointing& pointing, Box const& box, gui::ScrollWheelEvent const& e, float line_height) {
    Outcome out;
    flush_into(pointing, out);
    // Doesn't check listens.wheel; listen() attaches the wheel handler only when it is set.
    out.send.push_back(event(box, EventName::Wheel, wheel_value(box, e, line_height)));
    return out;
}

}
