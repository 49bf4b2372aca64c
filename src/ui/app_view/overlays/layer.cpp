// The overlay layer: the app's dialogs, popovers, menus and tooltips drawn above the app
// in document order, each faded by its presence; which of them the app's "open" prop
// opens; the tooltip delay; and the focus moved into an overlay that opens and given
// back when it closes, carried out at the next frame before anything is drawn.
#include "ui/app_view/drawing.h"

#include "ui/kit/button.h"
#include "ui/kit/overlay/dialog.h"
#include "ui/kit/overlay/float.h"
#include "ui/kit/overlay/keys.h"

#include "gui/app.h"
#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::app_view {

namespace json = zorv_core::json;
namespace overlay = kit::overlay;
using tree::Kind;
using tree::NodeId;

namespace {

constexpr gui::Duration tooltip_delay = gui::Duration::seconds(0.5);

// Keeps three cases apart: true, false, and none for a missing key or a value of another type,
// such as the string "true". follow_open_prop needs none to differ from false, because a dialog
// without the prop counts as open.
std::optional<bool> boolean_prop(tree::Node const& node, std::string_view key) {
    auto const* v = node.props.find(key);
    auto const* b = v ? std::get_if<bool>(&v->data) : nullptr;
    return b ? std::optional(*b) : std::nullopt;
}

// Clamps a finite "width" into lo to hi, so with the dialog's 240 to 960 a width of 1200 gives 960
// and 100 gives 240. Otherwise gives none, and the caller falls back to its own sizing.
std::optional<float> width_prop(tree::Node const& node, float lo, float hi) {
    auto const w = props::finite(node.props.find("width"));
    return w ? std::optional(std::clamp(static_cast<float>(*w), lo, hi)) : std::nullopt;
}

overlay::Side side_prop(tree::Node const& node) {
    auto const* v = node.props.find("side");
    auto const* s = v ? v->string() : nullptr;
    if (!s)
        return overlay::Side::Bottom;
    if (*s == "top")
        return overlay::Side::Top;
    if (*s == "left")
        return overlay::Side::Left;
    if (*s == "right")
        return overlay::Side::Right;
    return overlay::Side::Bottom;
}

kit::ButtonVariant variant_of(json::Value const* v) {
    auto const* s = v ? v->string() : nullptr;
    if (s && *s == "primary")
        return kit::ButtonVariant::Primary;
    if (s && *s == "ghost")
        return kit::ButtonVariant::Ghost;
    if (s && *s == "danger")
        return kit::ButtonVariant::Danger;
    return kit::ButtonVariant::Secondary;
}

// Copies the anchor's bounds as they are now into a new cell, so the Float works from a snapshot.
// The record's anchor pointer must be set, though the optional it points to may be empty.
std::shared_ptr<std::optional<gui::Bounds>> anchor_cell(Overlay const& record) {
    return std::make_shared<std::optional<gui::Bounds>>(*record.anchor);
}

// A transparent box over the whole layer under a popover: a press on it, or anywhere
// outside it, closes the popover and reaches nothing beneath.
gui::Element backdrop(NodeId node, gui::WeakEntity<AppView> weak) {
    auto close = [weak, node](gui::MouseDownEvent const&, gui::EventControl& control, gui::Window& w, gui::App& a) {
        control.stop_propagation();
        weak.update(a, [&](AppView& v, Cx& vcx) { v.close_by_person(node, nullptr, w, vcx); });
    };
    auto box = gui::div().id("backdrop", static_cast<std::int64_t>(node)).absolute().top(gui::px(0)).left(gui::px(0));
    box = std::move(box).size_full();
    // Should two of these handlers run for one press, the second finds the overlay already shut
    // and close_by_person does nothing, so the app still hears a single close.
    for (auto button : {gui::MouseButton::Left, gui::MouseButton::Right, gui::MouseButton::Middle})
        box = std::move(box).on_mouse_down(button, close);
    return std::move(box).on_mouse_down_out(close);
}

}

void AppView::follow_open_prop(NodeId node, Cx& cx) {
    auto it = m_overlays.find(node);
    auto const* n = m_tree.node(node);
    if (it == m_overlays.end() || !n)
        return;
    auto const asked = boolean_prop(*n, "open");
    bool wants = false;
    if (it->second.kind == Kind::Dialog)
        wants = asked.value_or(true);  // a dialog without "open" is open while it exists
    else if (it->second.kind == Kind::Popover && asked)
        wants = *asked;
    else
        return;  // menus, tooltips and popovers without "open" belong to the person
    // A close by the person outlasts the prop: with "open" still true, Escape sets
    // closed_by_person, so this gives true && !true and the overlay stays shut. Without that flag
    // the next call here would open it again.
    open_state(node, wants && !it->second.closed_by_person, std::nullopt, cx);
}

// Flips the open flag, starts the fade and only notes the focus move, because moving focus needs
// the window, which settle_overlays has and this method lacks. A call for the state that already
// holds returns early, so it doesn't restart the fade.
void AppView::open_state(NodeId node, bool open, std::optional<gui::Point> at, Cx& cx) {
    auto it = m_overlays.find(node);
    if (it == m_overlays.end() || it->second.open == open)
        return;
    auto& record = it->second;
    record.open = open;
    record.presence.turn(open, cx.app().now());
    // A later turn before the next frame replaces the earlier one: open then close leaves just
    // Back, and since Into never ran, that opening remembered no focus to restore. Tooltips take
    // no focus, so they ask for no move.
    if (record.kind != Kind::Tooltip)
        record.focus_move = open ? FocusMove::Into : FocusMove::Back;
    // Path and position are set on opening and not cleared on closing, because a leaving menu is
    // still drawn from them while it fades.
    if (open) {
        record.path = overlay::MenuPath{};
        record.opened_at = at;
    } else {
        record.rest_timer.reset();
    }
    cx.notify();
}

// Leaving the anchor drops the pending timer as well as closing, since the tooltip may not be up
// yet: open_state alone would return early for one still closed and leave the timer running.
void AppView::rest_on(NodeId node, bool resting, Cx& cx) {
    auto it = m_overlays.find(node);
    if (it == m_overlays.end())
        return;
    if (!resting) {
        it->second.rest_timer.reset();
        open_state(node, false, std::nullopt, cx);
        return;
    }
    if (it->second.open || it->second.rest_timer)
        return;
    auto& app = cx.app();
    it->second.rest_timer = std::make_shared<gui::Task>(
        app.foreground().timer(tooltip_delay, [weak = cx.weak_entity(), node, &app] {
            weak.update(app, [&](AppView& view, Cx& vcx) {
                // The tree may have changed during the wait, so the record is looked up again by
                // id; the iterator from the outer call could point at an erased overlay.
                auto found = view.m_overlays.find(node);
                if (found == view.m_overlays.end())
                    return;
                found->second.rest_timer.reset();
                view.open_state(node, true, std::nullopt, vcx);
            });
        }));
}

// Walks the tree from the root, node 0, parent before children, so a nested overlay comes after
// the one that holds it and is drawn over it.
std::vector<NodeId> AppView::overlays_in_order() const {
    std::vector<NodeId> order;
    // Asked every frame: a long app without overlays is not walked for none.
    if (m_overlays.empty())
        return order;
    std::vector<NodeId> stack{0};
    while (!stack.empty()) {
        auto id = stack.back();
        stack.pop_back();
        auto const* n = m_tree.node(id);
        if (!n)
            continue;
        if (m_overlays.count(id))
            order.push_back(id);
        // Pushed in reverse because the stack hands back its last entry first: children 4, 7, 9 go
        // in as 9, 7, 4 and come out as 4, 7, 9.
        stack.insert(stack.end(), n->children.rbegin(), n->children.rend());
    }
    return order;
}

// Finds the first field in document order at any depth below the node, with the same reversed push
// as overlays_in_order. On none, settle_overlays focuses the dialog itself.
std::optional<gui::FocusHandle> AppView::first_field_in(NodeId node) const {
    std::vector<NodeId> stack{node};
    while (!stack.empty()) {
        auto id = stack.back();
        stack.pop_back();
        if (auto it = m_fields.find(id); it != m_fields.end())
            return it->second.field.read().focus_handle;
        if (auto const* n = m_tree.node(id))
            stack.insert(stack.end(), n->children.rbegin(), n->children.rend());
    }
    return std::nullopt;
}

// Carries out the focus moves noted since the last frame. overlay_elements calls it before drawing
// anything, which also gives each record the focus handle that dialog_element and popover_element
// dereference without a check.
void AppView::settle_overlays(gui::Window& window) {
    // The list is emptied as it is taken, so its handles are focused once. It goes first, so an
    // overlay opening in this same frame has the last word on focus.
    for (auto handle : std::exchange(m_give_focus_back, {}))
        window.focus(handle);
    for (auto& [id, record] : m_overlays) {
        if (!record.focus)
            record.focus = window.focus_handle(false);
        auto const move = std::exchange(record.focus_move, std::nullopt);
        if (!move)
            continue;
        if (*move == FocusMove::Into) {
            auto const target = record.kind == Kind::Dialog ? first_field_in(id) : std::nullopt;
            auto const now = window.focused();
            // An overlay reopened while its own handle still has focus must not remember itself,
            // or closing it would send focus back into a closed overlay.
            record.focus_before = now && *now != *record.focus ? now : std::nullopt;
            window.focus(target.value_or(*record.focus));
            continue;
        }
        auto const back = std::exchange(record.focus_before, std::nullopt);
        // The person may have moved on while the overlay was open: leave their focus be.
        if (window.focused() && !window.contains_focused(*record.focus))
            continue;
        // Reached when focus is inside the overlay or nowhere. With nothing to go back to, focus
        // is blurred rather than left in a closed overlay.
        if (back)
            window.focus(*back);
        else
            window.blur();
    }
}

std::vector<gui::Element> AppView::overlay_elements(Drawing& drawing, Cx& cx) {
    auto& window = drawing.window;
    settle_overlays(window);
    std::vector<gui::Element> out;
    auto const now = window.frame_instant();
    bool const slides = !cx.app().reduce_motion();
    bool moving = false;
    for (auto node : overlays_in_order()) {
        auto& record = m_overlays.at(node);
        auto const* n = m_tree.node(node);
        if (!n)
            continue;
        auto const look = record.presence.look(now, slides);
        if (!look)
            continue;
        moving = moving || look->moving;
        if (record.kind == Kind::Menu) {
            for (auto& e : menu_panels(node, record, *look, window, cx))
                out.push_back(std::move(e));
            continue;
        }
        if (record.kind == Kind::Dialog) {
            out.push_back(dialog_element(drawing, node, *n, record, *look, cx));
        } else if (record.kind == Kind::Popover) {
            // Pushed before the panel so it lies beneath it. A leaving popover has none, so
            // presses reach the app again while it still fades.
            if (!look->leaving)
                out.push_back(backdrop(node, cx.weak_entity()));
            out.push_back(popover_element(drawing, node, *n, record, *look, cx));
        } else if (record.kind == Kind::Tooltip) {
            if (auto tip = tooltip_element(drawing, node, *n, record, *look))
                out.push_back(std::move(*tip));
        }
    }
    if (moving)
        window.request_animation_frame();
    if (out.empty())
        return out;
    // One box over the app area above its bottom room: scrims, backdrops and placed panels
    // cover and stay inside it. In an app that shows pages it starts where the page's body
    // was last drawn, so the page's header with its way back stays clear.
    float top = 0;
    // Top is measured from the app area: a body last drawn at 148 in an area starting at 100 puts
    // the layer at 48. The floor of 0 keeps it from starting above the area, and before a body has
    // been drawn top stays 0.
    if (opening_page() && *m_page_body_bounds)
        top = std::max((*m_page_body_bounds)->top() - m_area_bounds->top(), 0.f);
    auto layer = gui::div().id("overlay-layer").absolute().top(gui::px(top)).left(gui::px(0)).right(gui::px(0));
    layer = std::move(layer).bottom(gui::px(m_bottom_room)).children(std::move(out));
    std::vector<gui::Element> one;
    one.emplace_back(std::move(layer));
    return one;
}

gui::Element AppView::dialog_element(Drawing& drawing, tree::NodeId node, tree::Node const& n, Overlay& record,
                                     overlay::Look const& look, Cx& cx) {
    auto const weak = cx.weak_entity();
    auto const key = std::to_string(node);
    auto dialog = overlay::Dialog::make("dialog#" + key, "dialog-" + key, *record.focus);
    std::vector<json::Value> values;
    if (auto const* list = n.props.find("actions"); list && list->array()) {
        for (auto const& item : *list->array()) {
            auto const* o = item.object();
            auto label = o ? props::scalar_text(o->find("label")) : std::nullopt;
            if (!label)
                continue;
            // values and dialog.actions grow together, after the label test, so index i means the
            // same action in both. For Cancel, an item without a label, and Delete with value
            // "del", each list holds two entries and pressing index 1 sends "del"; an action
            // without a value sends its label.
            values.emplace_back(props::scalar_text(o->find("value")).value_or(*label));
            dialog.actions.push_back({*label, variant_of(o->find("variant"))});
        }
    }
    for (auto& [id, child] : drawing.keyed_children(node))
        dialog.children.push_back(std::move(child));
    dialog.title = props::scalar_text(n.props.find("title"));
    if (m_manifest)
        dialog.app = overlay::AppTile{drawing.paint.icon, drawing.paint.colour_name};
    if (auto w = width_prop(n, 240, 960))
        dialog.width = *w;
    dialog.opacity = look.opacity;
    dialog.slide = look.offset;
    dialog.live = !look.leaving;
    dialog.on_action = [weak, node, values](std::size_t i, gui::Window& w, gui::App& a) {
        auto value = i < values.size() ? values[i] : json::Value(nullptr);
        weak.update(a, [&](AppView& v, Cx& vcx) { v.close_by_person(node, value, w, vcx); });
    };
    dialog.on_dismiss = [weak, node](gui::Window& w, gui::App& a) {
        weak.update(a, [&](AppView& v, Cx& vcx) { v.close_by_person(node, nullptr, w, vcx); });
    };
    return std::move(dialog).render(drawing.window, cx.app());
}

gui::Element AppView::popover_element(Drawing& drawing, tree::NodeId node, tree::Node const& n, Overlay& record,
                                      overlay::Look const& look, Cx& cx) {
    auto const weak = cx.weak_entity();
    auto const& theme = drawing.paint.theme;
    auto const [pad, gap] = theme.density == zorv_core::theme::Density::Compact ? std::pair(10.f, 7.f)
                            : theme.density == zorv_core::theme::Density::Roomy ? std::pair(14.f, 9.f)
                                                                                 : std::pair(12.f, 8.f);
    auto panel = overlay::panel(theme).id("popover", static_cast<std::int64_t>(node)).flex().flex_col();
    panel = std::move(panel).p(pad * theme.scale).gap(gap * theme.scale).opacity(look.opacity);
    if (auto w = width_prop(n, 120, 720))
        panel = std::move(panel).w(*w);
    else
        panel = std::move(panel).min_w(gui::px(200)).max_w(gui::px(420));
    // The children after the anchor, but dialogs and shortcuts, which draw elsewhere.
    std::vector<gui::Element> children;
    for (std::size_t i = 1; i < n.children.size(); ++i) {
        auto const* c = m_tree.node(n.children[i]);
        if (c && c->kind != Kind::Dialog && c->kind != Kind::Shortcut)
            children.push_back(drawing.element(n.children[i]));
    }
    panel = std::move(panel).children(std::move(children));
    // While it fades the panel is only a picture: it tracks no focus and handles no Escape or Tab.
    // The focus handle is copied into the handlers, which then don't depend on the record.
    if (!look.leaving) {
        auto focus = *record.focus;
        panel = std::move(panel).track_focus(focus).key_context(overlay::popover_context);
        panel = std::move(panel).on_action<overlay::CloseOverlay>(
            [weak, node](auto const&, gui::ActionControl&, gui::Window& w, gui::App& a) {
                weak.update(a, [&](AppView& v, Cx& vcx) { v.close_by_person(node, nullptr, w, vcx); });
            });
        panel = std::move(panel).on_action<overlay::FocusNextInside>(
            [focus](auto const&, gui::ActionControl&, gui::Window& w, gui::App&) {
                (void)overlay::go_round_inside(focus, false, w);  // false when nothing takes focus
            });
        panel = std::move(panel).on_action<overlay::FocusPreviousInside>(
            [focus](auto const&, gui::ActionControl&, gui::Window& w, gui::App&) {
                (void)overlay::go_round_inside(focus, true, w);  // false when nothing takes focus
            });
    }
    overlay::Options options;
    options.gap = 6;
    options.side = side_prop(n);
    options.slide = look.offset;
    overlay::Float placed{"popover-float-" + std::to_string(node), anchor_cell(record), gui::Element(std::move(panel)), options};
    return std::move(placed).render(drawing.window);
}

std::optional<gui::Element> AppView::tooltip_element(Drawing& drawing, tree::NodeId node, tree::Node const& n,
                                                     Overlay& record, overlay::Look const& look) {
    auto const text = props::scalar_text(n.props.find("text"));
    if (!text)
        return std::nullopt;
    auto bubble = overlay::tooltip_bubble(*text, drawing.paint.theme).opacity(look.opacity);
    overlay::Options options;
    options.gap = 6;
    options.side = side_prop(n);
    options.centered = true;
    options.slide = look.offset;
    overlay::Float placed{"tooltip-float-" + std::to_string(node), anchor_cell(record), gui::Element(std::move(bubble)), options};
    return std::move(placed).render(drawing.window);
}

}
