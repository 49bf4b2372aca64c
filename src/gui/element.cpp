#include "gui/element.h"

namespace gui {

bool Interactivity::is_empty() const {
    return mouse_down.empty() && mouse_up.empty() && mouse_move.empty() && mouse_down_out.empty() && scroll_wheel.empty() &&
           click.empty() && !hover && !file_drop && !hover_style && !active_style && group_hover_styles.empty() &&
           group_active_styles.empty() && !group && !focus && !scroll && !tooltip && !occlude;
}

Div::Div() = default;

namespace {
template<class E>
Listener<E> for_button(MouseButton button, Listener<E> f) {
    return [button, f = std::move(f)](E const& e, EventControl& c, Window& w, App& app) {
        if (e.button == button)
            f(e, c, w, app);
    };
}
}

Div&& Div::on_mouse_down(MouseButton b, Listener<MouseDownEvent> f) {
    m_interactivity.mouse_down.push_back({DispatchPhase::Bubble, for_button(b, std::move(f))});
    return std::move(*this);
}
Div&& Div::capture_mouse_down(MouseButton b, Listener<MouseDownEvent> f) {
    m_interactivity.mouse_down.push_back({DispatchPhase::Capture, for_button(b, std::move(f))});
    return std::move(*this);
}
Div&& Div::on_mouse_up(MouseButton b, Listener<MouseUpEvent> f) {
    m_interactivity.mouse_up.push_back({DispatchPhase::Bubble, for_button(b, std::move(f))});
    return std::move(*this);
}
Div&& Div::on_mouse_move(Listener<MouseMoveEvent> f) {
    m_interactivity.mouse_move.push_back({DispatchPhase::Bubble, std::move(f)});
    return std::move(*this);
}
Div&& Div::on_mouse_down_out(Listener<MouseDownEvent> f) {
    m_interactivity.mouse_down_out.push_back(std::move(f));
    return std::move(*this);
}
Div&& Div::on_scroll_wheel(Listener<ScrollWheelEvent> f) {
    m_interactivity.scroll_wheel.push_back({DispatchPhase::Bubble, std::move(f)});
    return std::move(*this);
}
Div&& Div::on_click(Listener<ClickEvent> f) {
    m_interactivity.click.push_back(std::move(f));
    return std::move(*this);
}
Div&& Div::on_key_down(Listener<KeyDownEvent> f) {
    m_interactivity.key_down.push_back({DispatchPhase::Bubble, std::move(f)});
    return std::move(*this);
}
Div&& Div::capture_key_down(Listener<KeyDownEvent> f) {
    m_interactivity.key_down.push_back({DispatchPhase::Capture, std::move(f)});
    return std::move(*this);
}
Div&& Div::on_key_up(Listener<KeyUpEvent> f) {
    m_interactivity.key_up.push_back({DispatchPhase::Bubble, std::move(f)});
    return std::move(*this);
}
Div&& Div::on_hover(std::function<void(bool, Window&, App&)> f) {
    m_interactivity.hover = std::move(f);
    return std::move(*this);
}
Div&& Div::on_file_drop(std::function<void(std::vector<std::string> const&, Window&, App&)> f) {
    m_interactivity.file_drop = std::move(f);
    return std::move(*this);
}
Div&& Div::file_drag_over(StyleRefinement r) {
    m_interactivity.file_drag_over_style = std::move(r);
    return std::move(*this);
}
Div&& Div::hover(StyleRefinement r) {
    m_interactivity.hover_style = std::move(r);
    return std::move(*this);
}
Div&& Div::active(StyleRefinement r) {
    m_interactivity.active_style = std::move(r);
    return std::move(*this);
}
Div&& Div::group(std::string name) {
    m_interactivity.group = std::move(name);
    return std::move(*this);
}
Div&& Div::group_hover(std::string group, StyleRefinement r) {
    m_interactivity.group_hover_styles.emplace_back(std::move(group), std::move(r));
    return std::move(*this);
}
Div&& Div::group_active(std::string group, StyleRefinement r) {
    m_interactivity.group_active_styles.emplace_back(std::move(group), std::move(r));
    return std::move(*this);
}
Div&& Div::key_context(std::string name) {
    m_interactivity.key_context = std::move(name);
    return std::move(*this);
}
Div&& Div::track_focus(FocusHandle handle) {
    m_interactivity.focus = handle;
    return std::move(*this);
}
Div&& Div::track_scroll(ScrollHandle handle) {
    m_interactivity.scroll = std::move(handle);
    return std::move(*this);
}
Div&& Div::occlude() {
    m_interactivity.occlude = true;
    return std::move(*this);
}
Div&& Div::tooltip(std::function<Element(Window&, App&)> build) {
    m_interactivity.tooltip = std::move(build);
    return std::move(*this);
}
Div&& Div::deferred(int priority) {
    m_deferred = priority;
    return std::move(*this);
}
Div&& Div::anchored(Anchor anchor) {
    m_anchor = anchor;
    m_style.layout.position = Position::Absolute;
    return std::move(*this);
}
Div&& Div::measure(MeasureFn f) {
    m_hooks.measure = std::move(f);
    return std::move(*this);
}
Div&& Div::on_prepaint(std::function<std::any(Bounds, Window&, App&)> f) {
    m_hooks.prepaint = std::move(f);
    return std::move(*this);
}
Div&& Div::on_paint(std::function<void(Bounds, std::any&, Window&, App&)> f) {
    m_hooks.paint = std::move(f);
    return std::move(*this);
}

}
