/*
 * Fills in the non-template part of the box builder. Most setters write into the box's
 * Interactivity record, which the non-const accessor makes on first use; the deferred priority,
 * the anchor and the custom hooks sit in the box itself. Listeners that may be several are
 * appended in call order, while single slots keep the last value given. Setters return the same
 * box as an rvalue, so a chain goes on without building a new one.
 */
#include "gui/element.h"

namespace gui {

bool Interactivity::is_empty() const {
    // Key listeners, actions, the key context and the file drag-over style are not counted, so a
    // box holding only those still answers true.
    return mouse_down.empty() && mouse_up.empty() && mouse_move.empty() && mouse_down_out.empty() && scroll_wheel.empty() && pinch.empty() &&
           click.empty() && !hover && !file_drop && !hover_style && !active_style && group_hover_styles.empty() &&
           group_active_styles.empty() && !group && !focus && !scroll && !tooltip && !occlude && !modal && !set_value && !drag && !text && drops.empty() &&
           drag_moves.empty();
}

Div::Div() = default;

Div& Div::operator=(Div&& other) noexcept {
    // Without this return the child vector and the strings would be moved onto themselves, which
    // leaves their contents unspecified.
    if (this == &other)
        return *this;
    // Moves only the style and id held by the base; the members of other that belong to Div are
    // still whole for the lines below.
    Styled<Div>::operator=(std::move(other));
    m_children = std::move(other.m_children);
    m_interactivity = std::move(other.m_interactivity);
    m_hooks = std::move(other.m_hooks);
    m_deferred = other.m_deferred;
    m_anchor = other.m_anchor;
    m_access = std::move(other.m_access);
    return *this;
}

Interactivity const& Div::interactivity() const {
    // One shared empty record answers for boxes without one, so reading through a const box
    // allocates nothing. On a non-const box the other overload is chosen, and that one creates the
    // record.
    static Interactivity const none;
    return m_interactivity ? *m_interactivity : none;
}

namespace {
// Wraps a listener so that it runs for one button only. For another button the wrapper leaves the
// EventControl untouched, so the event is neither stopped nor its default prevented.
template<class E>
Listener<E> for_button(MouseButton button, Listener<E> f) {
    return [button, f = std::move(f)](E const& e, EventControl& c, Window& w, App& app) {
        if (e.button == button)
            f(e, c, w, app);
    };
}
}

Div&& Div::on_mouse_down(MouseButton b, Listener<MouseDownEvent> f) {
    interactivity().mouse_down.push_back({DispatchPhase::Bubble, for_button(b, std::move(f))});
    return std::move(*this);
}
Div&& Div::capture_mouse_down(MouseButton b, Listener<MouseDownEvent> f) {
    // Shares one vector with the bubble listeners; only the phase tag tells them apart.
    interactivity().mouse_down.push_back({DispatchPhase::Capture, for_button(b, std::move(f))});
    return std::move(*this);
}
Div&& Div::on_mouse_up(MouseButton b, Listener<MouseUpEvent> f) {
    interactivity().mouse_up.push_back({DispatchPhase::Bubble, for_button(b, std::move(f))});
    return std::move(*this);
}
Div&& Div::on_mouse_move(Listener<MouseMoveEvent> f) {
    interactivity().mouse_move.push_back({DispatchPhase::Bubble, std::move(f)});
    return std::move(*this);
}
Div&& Div::on_mouse_down_out(Listener<MouseDownEvent> f) {
    // Stored with neither phase nor button filter, so the listener must look at the event's button
    // itself if it matters.
    interactivity().mouse_down_out.push_back(std::move(f));
    return std::move(*this);
}
Div&& Div::on_scroll_wheel(Listener<ScrollWheelEvent> f) {
    interactivity().scroll_wheel.push_back({DispatchPhase::Bubble, std::move(f)});
    return std::move(*this);
}
Div&& Div::on_pinch(Listener<PinchEvent> f) {
    interactivity().pinch.push_back({DispatchPhase::Bubble, std::move(f)});
    return std::move(*this);
}
Div&& Div::on_click(Listener<ClickEvent> f) {
    interactivity().click.push_back(std::move(f));
    return std::move(*this);
}
Div&& Div::on_key_down(Listener<KeyDownEvent> f) {
    interactivity().key_down.push_back({DispatchPhase::Bubble, std::move(f)});
    return std::move(*this);
}
Div&& Div::capture_key_down(Listener<KeyDownEvent> f) {
    interactivity().key_down.push_back({DispatchPhase::Capture, std::move(f)});
    return std::move(*this);
}
Div&& Div::on_key_up(Listener<KeyUpEvent> f) {
    interactivity().key_up.push_back({DispatchPhase::Bubble, std::move(f)});
    return std::move(*this);
}
Div&& Div::on_hover(std::function<void(bool, Window&, App&)> f) {
    interactivity().hover = std::move(f);
    return std::move(*this);
}
Div&& Div::on_text_click(std::vector<ByteRange> pressable, Listener<TextClickEvent> f) {
    // The members are given in the order TextInteraction declares them, listener first, the
    // reverse of the parameters. A second call replaces both the listener and the ranges.
    interactivity().text = TextInteraction{std::move(f), std::move(pressable)};
    return std::move(*this);
}
Div&& Div::on_file_drop(std::function<void(std::vector<std::string> const&, Window&, App&)> f) {
    interactivity().file_drop = std::move(f);
    return std::move(*this);
}
Div&& Div::file_drag_over(StyleRefinement r) {
    interactivity().file_drag_over_style = std::move(r);
    return std::move(*this);
}
Div&& Div::hover(StyleRefinement r) {
    interactivity().hover_style = std::move(r);
    return std::move(*this);
}
Div&& Div::active(StyleRefinement r) {
    interactivity().active_style = std::move(r);
    return std::move(*this);
}
Div&& Div::group(std::string name) {
    interactivity().group = std::move(name);
    return std::move(*this);
}
Div&& Div::group_hover(std::string group, StyleRefinement r) {
    // Appended rather than replaced, so one box can react to several groups, or hold several
    // refinements for the same group.
    interactivity().group_hover_styles.emplace_back(std::move(group), std::move(r));
    return std::move(*this);
}
Div&& Div::group_active(std::string group, StyleRefinement r) {
    interactivity().group_active_styles.emplace_back(std::move(group), std::move(r));
    return std::move(*this);
}
Div&& Div::key_context(std::string name) {
    interactivity().key_context = std::move(name);
    return std::move(*this);
}
Div&& Div::track_focus(FocusHandle handle) {
    interactivity().focus = handle;
    return std::move(*this);
}
Div&& Div::track_scroll(ScrollHandle handle) {
    interactivity().scroll = std::move(handle);
    return std::move(*this);
}
Div&& Div::occlude() {
    interactivity().occlude = true;
    return std::move(*this);
}
Div&& Div::on_set_value(std::function<void(double, Window&, App&)> f) {
    interactivity().set_value = std::move(f);
    return std::move(*this);
}
Div&& Div::modal() {
    interactivity().modal = true;
    return std::move(*this);
}
Div&& Div::tooltip(std::function<Element(Window&, App&)> build) {
    interactivity().tooltip = std::move(build);
    return std::move(*this);
}
Div&& Div::deferred(int priority) {
    // Priority 0 still defers the box, since being set is what counts, not the number.
    m_deferred = priority;
    return std::move(*this);
}
Div&& Div::anchored(Anchor anchor) {
    m_anchor = anchor;
    // Takes the box out of its parent's flow. A later relative() in the chain would overwrite this
    // while the anchor stays set.
    m_style.layout.position = Position::Absolute;
    return std::move(*this);
}
Div&& Div::measure(MeasureFn f) {
    m_hooks.measure = std::move(f);
    return std::move(*this);
}
Div&& Div::on_prepaint(std::function<std::any(Bounds, Window&, App&)> f) {
    // The std::any returned here is what the paint hook receives by reference.
    m_hooks.prepaint = std::move(f);
    return std::move(*this);
}
Div&& Div::on_paint(std::function<void(Bounds, std::any&, Window&, App&)> f) {
    m_hooks.paint = std::move(f);
    return std::move(*this);
}

// Ranges are half open and the first match wins: with [0, 4) and [4, 9), index 4 gives 1 and index
// 9 gives none. An empty range never matches, and the ranges need not be sorted.
std::optional<std::size_t> range_at(std::vector<ByteRange> const& ranges, std::optional<std::size_t> index) {
    // A click beside the glyphs has no byte index, so it falls in no range.
    if (!index)
        return std::nullopt;
    for (std::size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].contains(*index))
            return i;
    return std::nullopt;
}

}
