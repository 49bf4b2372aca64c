// Focus of a window: handles, Tab order and focus-change listeners.
#include "gui/window.h"

#include <algorithm>

namespace gui {

FocusHandle Window::focus_handle(bool tab_stop) { return FocusHandle{FocusId{++m_next_focus}, tab_stop}; }

bool Window::is_inside(Frame const& frame, FocusHandle container, FocusHandle inner) const {
    auto c = frame.focus_nodes.find(container.id), i = frame.focus_nodes.find(inner.id);
    if (c == frame.focus_nodes.end() || i == frame.focus_nodes.end())
        return container == inner;
    for (int n = i->second; n >= 0; n = frame.nodes[n].parent)
        if (n == c->second)
            return true;
    return false;
}

bool Window::contains_focused(FocusHandle handle) const { return m_focused && is_inside(*m_rendered, handle, *m_focused); }

std::vector<std::string> Window::focused_element_ids() const {
    std::vector<std::string> out;
    if (!m_focused || !m_rendered)
        return out;
    auto found = m_rendered->focus_nodes.find(m_focused->id);
    if (found == m_rendered->focus_nodes.end())
        return out;
    for (int n : path_to(*m_rendered, found->second))
        if (!m_rendered->nodes[n].id_text.empty())
            out.push_back(m_rendered->nodes[n].id_text);
    return out;
}

bool Window::focus_drawn() const {
    return m_focused && m_rendered && m_rendered->focus_nodes.count(m_focused->id) > 0;
}

void Window::focus(FocusHandle handle, InputSource cause) {
    if (m_focused == handle)
        return;
    m_focus_fell = false;
    auto before = m_focused;
    m_focused = handle;
    // Keyboard focus brings its element into view; a press is on it already.
    if (cause == InputSource::Keyboard)
        m_reveal_focused = true;
    notify_focus_change(before, cause, *m_rendered);
    refresh();
}

void Window::blur() {
    if (!m_focused)
        return;
    m_focus_fell = false;
    auto before = m_focused;
    m_focused.reset();
    notify_focus_change(before, m_last_input, *m_rendered);
    refresh();
}

// Focus-in when focus moves from outside a handle to it or inside it; focus-out the reverse.
void Window::notify_focus_change(std::optional<FocusHandle> before, InputSource cause, Frame const& before_frame) {
    std::erase_if(m_focus_listeners, [](auto const& l) { return !*l.alive; });
    auto listeners = m_focus_listeners;
    for (auto const& l : listeners) {
        bool was = before && is_inside(before_frame, l.handle, *before);
        bool is = m_focused && is_inside(*m_rendered, l.handle, *m_focused);
        if (was != is && *l.alive)
            l.call(is ? FocusChange::In : FocusChange::Out, cause, *this, m_app);
    }
}

Subscription Window::on_focus_change(FocusHandle handle, std::function<void(FocusChange, InputSource, Window&, App&)> f) {
    auto alive = std::make_shared<bool>(true);
    m_focus_listeners.push_back({handle, std::move(f), alive});
    return Subscription([alive] { *alive = false; });
}

Subscription Window::on_focus_or_activation(FocusHandle handle,
                                            std::function<void(FocusChange, InputSource, Window&, App&)> f) {
    auto focus = std::make_shared<Subscription>(on_focus_change(handle, f));
    auto activation = std::make_shared<Subscription>(observe_activation([handle, f](Window& w, App& app) {
        if (w.contains_focused(handle))
            f(w.is_active() ? FocusChange::In : FocusChange::Out, w.last_input_source(), w, app);
    }));
    return Subscription([focus, activation] {
        *focus = Subscription();
        *activation = Subscription();
    });
}

bool Window::node_inside(Frame const& frame, int outer, int inner) {
    for (int n = inner; n >= 0; n = frame.nodes[static_cast<std::size_t>(n)].parent)
        if (n == outer)
            return true;
    return false;
}

// The Tab stops inside a container; without one, the whole window's, or the modal box's
// while one is drawn.
std::vector<FocusHandle> Window::tab_stops_within(std::optional<FocusHandle> container) const {
    std::vector<FocusHandle> out;
    auto const& frame = *m_rendered;
    for (auto const& h : frame.tab_order) {
        if (container ? !is_inside(frame, *container, h)
                      : frame.modal >= 0 && !node_inside(frame, frame.modal, frame.focus_nodes.at(h.id)))
            continue;
        out.push_back(h);
    }
    return out;
}

void Window::hold_focus_in_modal() {
    auto const& frame = *m_rendered;
    if (frame.modal < 0) {
        // The modal box closed: focus goes back where it was, unless the program put it on
        // something of its own meanwhile (anything but the restore target).
        auto back = m_before_modal;
        if (std::exchange(m_modal_drawn, false) && back && frame.focus_nodes.count(back->id) &&
            (!m_focused || m_focused == m_focus_restore))
            focus(*back, m_last_input);
        // Where focus is in a frame without a modal box is what the next one gives back:
        // the program may already have moved it into a sheet before the sheet is drawn.
        m_before_modal = m_focused;
        return;
    }
    auto at = m_focused ? frame.focus_nodes.find(m_focused->id) : frame.focus_nodes.end();
    bool const inside = at != frame.focus_nodes.end() && node_inside(frame, frame.modal, at->second);
    // Focus outside the box as it first shows is what it gives back (focus moved since the
    // last frame: a field the person went to); focus already inside it leaves the last frame's.
    if (!std::exchange(m_modal_drawn, true) && !inside && at != frame.focus_nodes.end())
        m_before_modal = m_focused;
    if (inside)
        return;
    if (auto stops = tab_stops_within(std::nullopt); !stops.empty())
        focus(stops.front(), m_last_input);
}

void Window::move_focus(int step, std::optional<FocusHandle> container) {
    auto stops = tab_stops_within(container);
    if (stops.empty())
        return;
    auto at = m_focused ? std::find(stops.begin(), stops.end(), *m_focused) : stops.end();
    std::size_t next;
    if (at == stops.end())
        next = step > 0 ? 0 : stops.size() - 1;
    else
        next = (static_cast<std::size_t>(at - stops.begin()) + stops.size() + step) % stops.size();
    focus(stops[next], InputSource::Keyboard);
}

void Window::focus_next() { move_focus(1, std::nullopt); }
void Window::focus_previous() { move_focus(-1, std::nullopt); }
void Window::focus_next_within(FocusHandle container) { move_focus(1, container); }

}
