#include "ui/kit/scrollbar.h"

#include "ui/theme/theme.h"

#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::kit {

gui::ScrollHandle kept_handle(std::string const& id, std::optional<gui::ScrollHandle> const& given, gui::Window& window) {
    if (given)
        return *given;
    return window.element_state<gui::ScrollHandle>("kit-scroll:" + id, [] { return gui::ScrollHandle(); });
}

std::optional<Thumb> thumb(float size, float max, float offset) {
    if (size <= 0 || max <= 0.5f)
        return std::nullopt;
    float track = std::max(size - 6, 0.f);
    float length = std::min(std::max(size * track / (size + max), 24.f), track);
    float position = (track - length) * std::clamp(-offset / max, 0.f, 1.f) + 3;
    return Thumb{length, position};
}

std::optional<float> key_offset(std::string const& key, float size, float max, float offset, float line) {
    if (max <= 0.5f)
        return std::nullopt;
    float page = size * 0.9f;
    if (key == "pageup")
        return std::min(0.f, offset + page);
    if (key == "pagedown")
        return std::max(-max, offset - page);
    if (key == "home")
        return 0.f;
    if (key == "end")
        return -max;
    if (line > 0 && key == "back")
        return std::min(0.f, offset + line);
    if (line > 0 && key == "on")
        return std::max(-max, offset - line);
    return std::nullopt;
}

namespace {

float along(gui::Point p, bool horizontal) { return horizontal ? p.x : p.y; }

// Moves the view so the thumb's start sits at `thumb_start` (from the track's start).
void place_thumb(gui::ScrollHandle handle, bool horizontal, float thumb_start) {
    float size = horizontal ? handle.bounds().size.width : handle.bounds().size.height;
    float max = along(handle.max_offset(), horizontal);
    auto t = thumb(size, max, along(handle.offset(), horizontal));
    if (!t)
        return;
    float room = std::max(size - 6 - t->length, 1.f);
    float offset = -std::clamp((thumb_start - 3) / room, 0.f, 1.f) * max;
    auto now = handle.offset();
    handle.set_offset(horizontal ? gui::Point{offset, now.y} : gui::Point{now.x, offset});
}

// The keys of a view as key_offset() reads them: the arrows along its axis are "back"
// and "on" while the view itself holds focus, and left to its controls otherwise.
std::string axis_key(std::string const& key, bool horizontal, bool view_focused) {
    if (!view_focused)
        return key;
    if (key == (horizontal ? "left" : "up"))
        return "back";
    if (key == (horizontal ? "right" : "down"))
        return "on";
    return key;
}

// While the thumb is held (`grab` is where on it), the pointer's moves drag it and its
// release lets it go. Listened for while the thumb shows, so the moves right after the
// press (before a frame was drawn) drag it too.
void follow_thumb_drag(gui::Window& window, std::shared_ptr<std::optional<float>> const& grab, gui::ScrollHandle handle,
                       bool horizontal) {
    window.on_mouse_event([grab, handle, horizontal](gui::MouseMoveEvent const& e, gui::Window& w, gui::App&) {
        if (!*grab)
            return;
        if (e.pressed_button) {
            float at = along(e.position, horizontal) - along(handle.bounds().origin, horizontal);
            place_thumb(handle, horizontal, at - **grab);
        } else {
            grab->reset();  // the release happened where no one heard it
        }
        w.refresh();
    });
    window.on_mouse_up([grab](gui::MouseUpEvent const&, gui::Window& w, gui::App&) {
        if (!*grab)
            return;
        grab->reset();
        w.refresh();
    });
}

}

gui::Div scroll_keys(gui::Div box, std::string const& id, gui::ScrollHandle handle, bool horizontal, gui::Window& window) {
    // The view takes focus from a click on itself and keeps it from Tab; its keys move it.
    auto focus = window.element_state<gui::FocusHandle>("kit-scroll-focus:" + id, [&] { return window.focus_handle(false); });
    auto keys = [handle, horizontal, focus](gui::KeyDownEvent const& e, gui::EventControl& c, gui::Window& w, gui::App&) {
        if (e.keystroke.modifiers.any())
            return;
        auto h = handle;
        float size = horizontal ? h.bounds().size.width : h.bounds().size.height;
        // An arrow moves the view by two lines of the wheel's.
        auto to = key_offset(axis_key(e.keystroke.key, horizontal, w.is_focused(focus)), size, along(h.max_offset(), horizontal),
                             along(h.offset(), horizontal), 2 * w.line_height());
        if (!to)
            return;
        auto now = h.offset();
        // The end is the end of what the view holds once laid out again: rows measured as
        // they come into view may lengthen it.
        if (!horizontal && *to <= 0.5f - h.max_offset().y)
            h.scroll_to_end();
        else
            h.set_offset(horizontal ? gui::Point{*to, now.y} : gui::Point{now.x, *to});
        c.stop_propagation();
        w.refresh();
    };
    return std::move(box).track_focus(focus).on_key_down(std::move(keys));
}

gui::Div scrolling(Request const& request, gui::Div viewport, gui::Div content, bool dark, gui::Window& window) {
    // A control brought into view by keyboard focus keeps 12 px free beside it.
    auto handle = request.handle;
    bool horizontal = request.horizontal;
    handle.state().reveal_margin = 12;
    auto scroll = std::move(content).id(request.id).track_scroll(handle).w(gui::percent(100)).h(gui::percent(100));
    scroll = horizontal ? std::move(scroll).overflow_x_scroll() : std::move(scroll).overflow_y_scroll();
    if (request.follows)
        scroll = followed(std::move(scroll), request.handle, *request.follows, horizontal);
    std::string group = "scroll-" + request.id;
    auto box = scroll_keys(std::move(viewport), request.id, handle, horizontal, window).relative().group(group).child(std::move(scroll));
    // The handle holds what the last frame laid out: the thumb trails a resize by a frame.
    auto const& state = request.handle;
    float size = horizontal ? state.bounds().size.width : state.bounds().size.height;
    auto t = thumb(size, along(state.max_offset(), horizontal), along(state.offset(), horizontal));
    if (!t)
        return box;
    // Where on the thumb the pointer holds it while the button is down.
    auto grab = window.element_state<std::shared_ptr<std::optional<float>>>(
        "kit-scroll-grab:" + request.id, [] { return std::make_shared<std::optional<float>>(); });
    follow_thumb_drag(window, grab, handle, horizontal);
    auto press = [grab, handle, horizontal, t = *t](gui::MouseDownEvent const& e, gui::EventControl& c, gui::Window& w, gui::App&) {
        float at = along(e.position, horizontal) - along(handle.bounds().origin, horizontal);
        bool on_thumb = at >= t.position && at <= t.position + t.length;
        *grab = on_thumb ? at - t.position : t.length / 2;
        if (!on_thumb)
            place_thumb(handle, horizontal, at - **grab);
        c.stop_propagation();
        c.prevent_default();
        w.refresh();
    };
    gui::StyleRefinement shown;
    shown.opacity = 1;
    auto bar = gui::div()
                   .id(request.id + "-thumb")
                   .absolute()
                   .rounded(9999)
                   .bg(theme::with_opacity(dark ? gui::white() : gui::black(), 0.28f))
                   .opacity(*grab ? 1.f : 0.f)
                   .group_hover(group, shown);
    // The strip along the edge is wider than the thumb, so the thumb is easy to catch.
    auto strip = gui::div().id(request.id + "-strip").absolute().on_mouse_down(gui::MouseButton::Left, std::move(press));
    if (horizontal) {
        bar = std::move(bar).h(6).w(t->length).bottom(gui::px(3)).left(gui::px(t->position));
        strip = std::move(strip).left(gui::px(0)).right(gui::px(0)).bottom(gui::px(0)).h(12);
    } else {
        bar = std::move(bar).w(6).h(t->length).right(gui::px(3)).top(gui::px(t->position));
        strip = std::move(strip).top(gui::px(0)).bottom(gui::px(0)).right(gui::px(0)).w(12);
    }
    return std::move(box).child(std::move(strip).child(std::move(bar)));
}

}
