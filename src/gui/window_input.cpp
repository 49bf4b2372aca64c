// Input dispatch of a window against its last drawn frame.
#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace gui {

std::vector<int> Window::path_to(Frame const& frame, int node) const {
    std::vector<int> path;
    for (int n = node; n >= 0; n = frame.nodes[n].parent)
        path.push_back(n);
    std::reverse(path.begin(), path.end());
    return path;
}

namespace {

Div* div_of(std::vector<int> const& path, std::size_t i, auto& nodes) { return std::get_if<Div>(&nodes[path[i]].element); }

// The listeners of one phase on the box at path[i]; true when one stopped the event.
template<class E, class Member, class Nodes>
bool run_at(std::vector<int> const& path, std::size_t i, DispatchPhase phase, Nodes& nodes, Member member, E const& e,
            EventControl& control, Window& w, App& app) {
    if (auto* d = div_of(path, i, nodes))
        for (auto const& l : d->interactivity().*member)
            if (l.phase == phase) {
                l.call(e, control, w, app);
                if (control.stopped)
                    return true;
            }
    return false;
}

// Capture root to target, then bubble target to root; stops when a listener stops.
template<class E, class Member, class Nodes>
bool run_phases(std::vector<int> const& path, Nodes& nodes, Member member, E const& e, EventControl& control, Window& w,
                App& app) {
    for (std::size_t i = 0; i < path.size(); ++i)
        if (run_at(path, i, DispatchPhase::Capture, nodes, member, e, control, w, app))
            return true;
    for (std::size_t i = path.size(); i-- > 0;)
        if (run_at(path, i, DispatchPhase::Bubble, nodes, member, e, control, w, app))
            return true;
    return false;
}

// The key contexts the boxes of a path name, innermost first.
template<class Nodes>
std::vector<std::string> key_contexts(std::vector<int> const& path, Nodes& nodes) {
    std::vector<std::string> contexts;
    for (std::size_t i = path.size(); i-- > 0;)
        if (auto* d = div_of(path, i, nodes); d && d->interactivity().key_context)
            contexts.push_back(*d->interactivity().key_context);
    return contexts;
}

// Enter or Space on a focused box clicks it, as the left button would.
void click_by_key(Div& d, Window& w, App& app) {
    ClickEvent click{MouseButton::Left, {}, {}, 1, true};
    EventControl c;
    for (auto const& l : d.interactivity().click)
        l(click, c, w, app);
}

// Up and Down move between the Tab stops the window gave a list's rows (boxes side by
// side under one parent), as in the list of a settings window; Left and Right in a row.
// The next stop after (or before) `node` among its siblings, when `node` is a stop.
template<class Nodes>
std::optional<FocusHandle> sibling_stop(Nodes const& nodes, int node, bool forward) {
    auto const& here = nodes[static_cast<std::size_t>(node)];
    if (!here.keyboard_stop || here.parent < 0)
        return std::nullopt;
    auto const& siblings = nodes[static_cast<std::size_t>(here.parent)].children;
    auto at = std::find(siblings.begin(), siblings.end(), node);
    while (at != siblings.end()) {
        if (forward) {
            if (++at == siblings.end())
                break;
        } else {
            if (at == siblings.begin())
                break;
            --at;
        }
        if (auto const& next = nodes[static_cast<std::size_t>(*at)]; next.keyboard_stop)
            return next.keyboard_stop;
    }
    return std::nullopt;
}

// Home and End go to the first and last entry of a menu: the first or last stop among
// the siblings of `node`, when `node` is a stop in a menu.
template<class Nodes>
std::optional<FocusHandle> menu_end_stop(Nodes const& nodes, int node, bool first) {
    auto const& here = nodes[static_cast<std::size_t>(node)];
    if (!here.keyboard_stop || here.parent < 0)
        return std::nullopt;
    auto const& menu = nodes[static_cast<std::size_t>(here.parent)];
    auto const* box = std::get_if<Div>(&menu.element);
    if (!box || !box->accessibility() || box->accessibility()->role != Role::Menu)
        return std::nullopt;
    std::optional<FocusHandle> end;
    for (int child : menu.children)
        if (auto const& stop = nodes[static_cast<std::size_t>(child)].keyboard_stop) {
            end = stop;
            if (first)
                break;
        }
    return end;
}

}

void Window::dispatch_mouse_down(MouseDownEvent e) {
    m_mouse = e.position;
    m_last_input = InputSource::Pointer;
    auto hovered = hovered_nodes(*m_rendered, e.position);
    std::vector<int> path = hovered.empty() ? std::vector<int>{} : path_to(*m_rendered, m_rendered->hitboxes[hovered[0]].node);
    // Keep the frame alive while listeners run: a listener may draw a new frame.
    auto frame = m_rendered;
    auto& nodes = frame->nodes;
    EventControl control;
    run_phases(path, nodes, &Interactivity::mouse_down, e, control, *this, m_app);
    // Presses outside: every element with such a listener that is not under the pointer.
    std::set<int> under;
    for (int h : hovered)
        for (int n = frame->hitboxes[h].node; n >= 0; n = nodes[n].parent)
            under.insert(n);
    for (std::size_t n = 0; n < nodes.size(); ++n)
        if (auto* d = std::get_if<Div>(&nodes[n].element); d && !under.count(static_cast<int>(n)))
            for (auto const& l : d->interactivity().mouse_down_out) {
                EventControl c;
                l(e, c, *this, m_app);
            }
    m_pressed.clear();
    m_pressed_ids.clear();
    for (int n : path) {
        m_pressed.insert(node_key(*frame, n));
        if (!nodes[n].id_text.empty())
            m_pressed_ids[nodes[n].id_text] = node_key(*frame, n);
    }
    m_press_undrawn = true;
    m_text_press.reset();
    if (!path.empty() && text_interaction(*frame, path.back()))
        m_text_press = text_index_at(nodes[path.back()], e.position);
    m_drag.reset();
    if (e.button == MouseButton::Left)
        for (std::size_t i = path.size(); i-- > 0;)
            if (auto* d = div_of(path, i, nodes); d && d->interactivity().drag) {
                m_drag = Drag{*d->interactivity().drag, e.position, e.position - nodes[path[i]].bounds.origin, false};
                break;
            }
    if (!control.default_prevented)
        for (std::size_t i = path.size(); i-- > 0;)
            if (auto* d = div_of(path, i, nodes); d && d->interactivity().focus) {
                auto before = m_focused;
                m_focused = d->interactivity().focus;
                if (before != m_focused)
                    notify_focus_change(before, InputSource::Pointer, *frame);
                break;
            }
    refresh();
}

void Window::dispatch_mouse_up(MouseUpEvent e) {
    // A release within the frame of its press: what the press started (a drag that listens
    // to the window's releases) shows its listeners only in the frame it asked for, so that
    // frame is drawn first. The release itself still lands on what was on screen when it
    // happened: that frame's elements and handlers take it, as they took the press, though
    // the new frame may draw them otherwise (a control the app stopped listening to).
    auto frame = m_rendered;
    if (m_press_undrawn && m_dirty && !m_in_frame)
        draw();
    m_mouse = e.position;
    // The window's own listeners first: they hear every release, wherever it is.
    auto up_listeners = m_rendered->mouse_up_listeners;
    for (auto const& l : up_listeners)
        l(e, *this, m_app);
    if (m_drag && m_drag->active) {
        drop_drag(e.position);
        return;
    }
    m_drag.reset();
    auto hovered = hovered_nodes(*frame, e.position);
    std::vector<int> path = hovered.empty() ? std::vector<int>{} : path_to(*frame, frame->hitboxes[hovered[0]].node);
    auto& nodes = frame->nodes;
    EventControl control;
    run_phases(path, nodes, &Interactivity::mouse_up, e, control, *this, m_app);
    // A click: pressed and released on the same element; innermost first.
    auto pressed = std::exchange(m_pressed, {});
    auto pressed_ids = std::exchange(m_pressed_ids, {});
    auto text_press = std::exchange(m_text_press, std::nullopt);
    // Pressed: the element under the press, or the same element drawn anew under other
    // boxes by a frame between the press and the release (a space's layout taking over from
    // the window's first drawing of it), known by its own id while the pressed one is gone.
    std::optional<std::set<std::string>> drawn;
    auto was_pressed = [&](int node) {
        if (pressed.count(node_key(*frame, node)))
            return true;
        auto found = pressed_ids.find(nodes[node].id_text);
        if (found == pressed_ids.end())
            return false;
        if (!drawn) {
            drawn.emplace();
            for (auto const& n : nodes)
                drawn->insert(n.key);
        }
        return !drawn->count(found->second);
    };
    if (!control.stopped && !path.empty() && pressed.count(node_key(*frame, path.back())))
        if (auto* t = text_interaction(*frame, path.back()); t && t->click) {
            auto const& siblings = nodes[nodes[path.back()].parent].children;
            auto child = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), path.back()) - siblings.begin());
            TextClickEvent click{e.button, e.position, e.modifiers, e.click_count, child, text_press,
                                 text_index_at(nodes[path.back()], e.position)};
            t->click(click, control, *this, m_app);
        }
    if (!control.stopped)
        for (std::size_t i = path.size(); i-- > 0;) {
            auto* d = div_of(path, i, nodes);
            if (!d || d->interactivity().click.empty() || !was_pressed(path[i]))
                continue;
            ClickEvent click{e.button, e.position, e.modifiers, e.click_count, false};
            EventControl c;
            for (auto const& l : d->interactivity().click)
                l(click, c, *this, m_app);
            if (c.stopped)
                break;
        }
    refresh();
}

void Window::dispatch_mouse_move(MouseMoveEvent e) {
    m_mouse = e.position;
    m_last_input = InputSource::Pointer;
    if (move_drag(e))
        return;
    auto listeners = m_rendered->mouse_listeners;
    for (auto const& l : listeners)
        l(e, *this, m_app);
    auto hovered = hovered_nodes(*m_rendered, e.position);
    if (!hovered.empty()) {
        auto path = path_to(*m_rendered, m_rendered->hitboxes[hovered[0]].node);
        auto frame = m_rendered;
        EventControl control;
        run_phases(path, frame->nodes, &Interactivity::mouse_move, e, control, *this, m_app);
    }
    update_hover(e.position);
}

// Past the threshold with the button held a press on a drag source becomes a drag; each
// move then goes to the drag-move listeners of the payload's type, wherever they are.
bool Window::move_drag(MouseMoveEvent const& e) {
    if (!m_drag)
        return false;
    if (!e.pressed_button) {
        m_drag.reset();  // the release happened elsewhere
        return false;
    }
    if (!m_drag->active) {
        auto d = e.position - m_drag->start;
        if (d.x * d.x + d.y * d.y < drag_threshold * drag_threshold)
            return false;
        m_drag->active = true;
        m_pressed.clear();  // a drag is not a click
        m_pressed_ids.clear();
    }
    auto frame = m_rendered;
    auto source = m_drag->source;
    for (auto& node : frame->nodes)
        if (auto* d = std::get_if<Div>(&node.element))
            for (auto const& l : d->interactivity().drag_moves)
                if (l.type == source.type)
                    l.call(source.payload.get(), DragMoveEvent{e.position, node.bounds}, *this, m_app);
    refresh();
    return true;
}

bool Window::drop_drag(Point p) {
    auto drag = std::move(*m_drag);
    m_drag.reset();
    m_pressed.clear();
    m_pressed_ids.clear();
    refresh();
    for (int h : hovered_nodes(*m_rendered, p))
        for (int n = m_rendered->hitboxes[h].node; n >= 0; n = m_rendered->nodes[n].parent)
            if (auto* d = std::get_if<Div>(&m_rendered->nodes[n].element))
                for (auto const& l : d->interactivity().drops)
                    if (l.type == drag.source.type) {
                        auto call = l.call;
                        call(drag.source.payload.get(), *this, m_app);
                        return true;
                    }
    return false;
}

// Hover changes call hover listeners and redraw (hover looks).
void Window::update_hover(Point p) {
    std::set<std::string> now;
    auto hovered = hovered_nodes(*m_rendered, p);
    update_tooltip(hovered);
    for (int h : hovered) {
        int n = m_rendered->hitboxes[h].node;
        if (n >= 0)
            now.insert(node_key(*m_rendered, n));
    }
    if (now == m_hovered)
        return;
    auto before = std::exchange(m_hovered, now);
    for (std::size_t n = 0; n < m_rendered->nodes.size(); ++n) {
        auto* d = std::get_if<Div>(&m_rendered->nodes[n].element);
        if (!d || !d->interactivity().hover)
            continue;
        auto key = node_key(*m_rendered, static_cast<int>(n));
        bool was = before.count(key) > 0, is = now.count(key) > 0;
        if (was != is)
            d->interactivity().hover(is, *this, m_app);
    }
    refresh();
}

// A tooltip shows after the pointer rests on its element for the hover delay, and goes
// when the pointer leaves it.
void Window::update_tooltip(std::vector<int> const& hovered) {
    std::optional<std::string> target;
    if (!hovered.empty())
        for (int n = m_rendered->hitboxes[hovered.front()].node; n >= 0; n = m_rendered->nodes[n].parent)
            if (auto* d = std::get_if<Div>(&m_rendered->nodes[n].element); d && d->interactivity().tooltip) {
                target = m_rendered->nodes[n].gid;
                break;
            }
    if (target == m_tooltip_target)
        return;
    m_tooltip_target = target;
    m_tooltip_timer.cancel();
    if (m_tooltip && (!target || m_tooltip->gid != *target)) {
        m_tooltip.reset();
        refresh();
    }
    if (!target)
        return;
    m_tooltip_timer = m_app.foreground().timer(tooltip_delay, [this, gid = *target] {
        m_tooltip = Tooltip{gid, m_mouse};
        refresh();
    });
}

void Window::dispatch_scroll(ScrollWheelEvent e) {
    // A wheel event may come without a place (the X server's wheel notches): it turns
    // what is under the pointer.
    if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y))
        e.position = m_mouse;
    m_mouse = e.position;
    auto hovered = hovered_nodes(*m_rendered, e.position);
    if (hovered.empty())
        return;
    auto path = path_to(*m_rendered, m_rendered->hitboxes[hovered[0]].node);
    EventControl control;
    if (run_phases(path, m_rendered->nodes, &Interactivity::scroll_wheel, e, control, *this, m_app))
        return;
    // The innermost scrolling box that can move takes the wheel; the others pass it on.
    auto delta = e.delta.in_pixels(m_options.line_height);
    for (std::size_t i = path.size(); i-- > 0;) {
        auto* d = div_of(path, i, m_rendered->nodes);
        if (!d || !d->interactivity().scroll)
            continue;
        auto const& ls = d->style().layout;
        Point axis_delta{ls.overflow_x == Overflow::Scroll ? delta.x : 0, ls.overflow_y == Overflow::Scroll ? delta.y : 0};
        if (d->interactivity().scroll->scroll_by(axis_delta)) {
            refresh();
            return;
        }
    }
}

void Window::dispatch_pinch(PinchEvent e) {
    auto hovered = hovered_nodes(*m_rendered, e.position);
    if (hovered.empty())
        return;
    auto frame = m_rendered;
    EventControl control;
    run_phases(path_to(*frame, frame->hitboxes[hovered[0]].node), frame->nodes, &Interactivity::pinch, e, control, *this, m_app);
}

bool Window::dispatch_file_drag(FileDragEvent e) {
    m_mouse = e.position;
    std::vector<std::string> targets;
    int target = -1;
    for (int h : hovered_nodes(*m_rendered, e.position))
        for (int n = m_rendered->hitboxes[h].node; n >= 0; n = m_rendered->nodes[n].parent)
            if (auto* d = std::get_if<Div>(&m_rendered->nodes[n].element); d && d->interactivity().file_drop) {
                if (target < 0)
                    target = n;
                targets.push_back(m_rendered->nodes[n].gid);
            }
    bool taken = false;
    // Keep the frame alive while listeners run: a listener may draw a new frame.
    auto frame = m_rendered;
    if (e.kind == FileDragEvent::Kind::Exited) {
        m_file_drag.reset();
    } else if (e.kind == FileDragEvent::Kind::Dropped) {
        m_file_drag.reset();
        if (target >= 0) {
            std::get<Div>(frame->nodes[target].element).interactivity().file_drop(e.paths, *this, m_app);
            taken = true;
        }
    } else {
        // Only the innermost drop target shows the drag-over look.
        m_file_drag = targets.empty() ? std::vector<std::string>{} : std::vector<std::string>{targets.front()};
        taken = target >= 0;
    }
    // Files the innermost drop target took are not dropped again: for the listeners the
    // drag just left.
    if (taken && e.kind == FileDragEvent::Kind::Dropped)
        e = FileDragEvent{FileDragEvent::Kind::Exited, e.position, {}};
    for (auto const& l : frame->file_drag_listeners)
        taken = l(e, *this, m_app) || taken;
    refresh();
    return taken;
}

std::vector<int> Window::focus_path() const {
    if (m_focused) {
        auto found = m_rendered->focus_nodes.find(m_focused->id);
        if (found != m_rendered->focus_nodes.end())
            return path_to(*m_rendered, found->second);
    }
    if (m_rendered->nodes.empty())
        return {};
    return {0};
}

bool Window::dispatch_action_on_path(AnyAction const& action, std::vector<int> const& path) {
    auto& nodes = m_rendered->nodes;
    auto try_phase = [&](std::size_t i, DispatchPhase phase) {
        auto* d = div_of(path, i, nodes);
        if (!d)
            return false;
        for (auto const& l : d->interactivity().actions)
            if (l.phase == phase && l.type == action.type()) {
                ActionControl c;
                l.call(action, c, *this, m_app);
                if (!c.declined)
                    return true;
            }
        return false;
    };
    for (std::size_t i = 0; i < path.size(); ++i)
        if (try_phase(i, DispatchPhase::Capture))
            return true;
    for (std::size_t i = path.size(); i-- > 0;)
        if (try_phase(i, DispatchPhase::Bubble))
            return true;
    return m_app.dispatch_app_action(action, *this);
}

bool Window::dispatch_action(AnyAction const& action) { return dispatch_action_on_path(action, focus_path()); }

bool Window::dispatch_key_down(KeyDownEvent e) {
    m_last_input = InputSource::Keyboard;
    auto interceptors = m_app.interceptors();
    for (auto const& i : interceptors)
        if (i(e, *this, m_app))
            return true;
    auto path = focus_path();
    auto const contexts = key_contexts(path, m_rendered->nodes);
    // Each place tries the key as pressed, then the sign it types ("ctrl-+" for Ctrl and +).
    auto const typed = typed_form(e.keystroke, e.key_char);
    auto const& keymap = m_app.keymap();
    auto bound_in = [&](std::optional<std::string> const& context) {
        auto out = keymap.bound_in(e.keystroke, context);
        if (typed)
            for (auto& a : keymap.bound_in(*typed, context))
                out.push_back(std::move(a));
        return out;
    };
    auto reserved = keymap.matches(e.keystroke, contexts, true);
    if (typed)
        for (auto& a : keymap.matches(*typed, contexts, true))
            reserved.push_back(std::move(a));
    for (auto const& a : reserved)
        if (dispatch_action_on_path(a, path))
            return true;
    EventControl control;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (run_at(path, i, DispatchPhase::Capture, m_rendered->nodes, &Interactivity::key_down, e, control, *this, m_app))
            return true;
    // The key bubbles out from the focused box: at each box its own key-down listeners, then
    // the bindings of its key context. A control inside a box that hears keys so keeps the
    // keys it binds, and the box hears the ones the control has no binding for or declined.
    for (std::size_t i = path.size(); i-- > 0;) {
        auto const* d = div_of(path, i, m_rendered->nodes);
        auto const context = d ? d->interactivity().key_context : std::nullopt;
        if (run_at(path, i, DispatchPhase::Bubble, m_rendered->nodes, &Interactivity::key_down, e, control, *this, m_app))
            return true;
        if (context)
            for (auto const& a : bound_in(*context))
                if (dispatch_action_on_path(a, path))
                    return true;
    }
    for (auto const& a : bound_in(std::nullopt))
        if (dispatch_action_on_path(a, path))
            return true;
    auto const& k = e.keystroke;
    bool const bare_on_focus = !k.modifiers.any() && m_focused && !path.empty();
    if ((k.key == "enter" || k.key == "space") && bare_on_focus)
        if (auto* d = div_of(path, path.size() - 1, m_rendered->nodes); d && !d->interactivity().click.empty()) {
            click_by_key(*d, *this, m_app);
            return true;
        }
    if ((k.key == "up" || k.key == "down" || k.key == "left" || k.key == "right") && bare_on_focus)
        if (auto stop = sibling_stop(m_rendered->nodes, path.back(), k.key == "down" || k.key == "right")) {
            focus(*stop, InputSource::Keyboard);
            return true;
        }
    if ((k.key == "home" || k.key == "end") && bare_on_focus)
        if (auto stop = menu_end_stop(m_rendered->nodes, path.back(), k.key == "home")) {
            focus(*stop, InputSource::Keyboard);
            return true;
        }
    if (k.key == "tab" && !k.modifiers.control && !k.modifiers.alt) {
        k.modifiers.shift ? focus_previous() : focus_next();
        return true;
    }
    if (auto* handler = input_handler(); handler && e.key_char && !k.modifiers.control && handler->accepts_text_input()) {
        handler->replace_text_in_range(std::nullopt, *e.key_char);
        return true;
    }
    return false;
}

void Window::dispatch_key_up(KeyUpEvent e) {
    EventControl control;
    run_phases(focus_path(), m_rendered->nodes, &Interactivity::key_up, e, control, *this, m_app);
}

}
