// The app's toasts: each shows for its time (4 s, 8 s with an action), at most three at
// once, never fades out under the pointer, and fades out 1.5 s after the pointer leaves a
// card whose time ran out meanwhile.
//
// raised (showing, timer running) -> due (time ran out under the pointer) -> leaving
// (time-out, close, action, or pushed out by a fourth) -> gone (dropped after its fade).
#include "ui/app_view/app_view.h"

#include "ui/kit/overlay/presence.h"
#include "ui/kit/overlay/toast.h"

#include "gui/app.h"
#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::app_view {

namespace overlay = kit::overlay;

namespace {

constexpr auto after_leaving = gui::Duration::ms(1500);

overlay::Presence presence_of(Toast const& toast) { return overlay::Presence{toast.start, toast.from, toast.showing}; }

Toast* find_toast(std::vector<Toast>& toasts, std::uint64_t id) {
    auto it = std::find_if(toasts.begin(), toasts.end(), [&](Toast const& t) { return t.id == id; });
    return it == toasts.end() ? nullptr : &*it;
}

overlay::ToastTone tone_of(zorv_core::tree::Tone tone) {
    switch (tone) {
    case zorv_core::tree::Tone::Ok: return overlay::ToastTone::Ok;
    case zorv_core::tree::Tone::Warn: return overlay::ToastTone::Warn;
    case zorv_core::tree::Tone::Bad: return overlay::ToastTone::Bad;
    case zorv_core::tree::Tone::Neutral: break;
    }
    return overlay::ToastTone::Neutral;
}

}

gui::Task AppView::toast_timer(std::uint64_t id, gui::Duration after, Cx& cx) {
    auto& app = cx.app();
    return app.foreground().timer(after, [weak = cx.weak_entity(), id, &app] {
        weak.update(app, [&](AppView& view, Cx& vcx) { view.toast_due(id, vcx); });
    });
}

void AppView::send_toast_away(Toast& toast, gui::Instant now) {
    if (!toast.showing)
        return;  // a leave under way keeps going
    auto p = presence_of(toast);
    p.turn(false, now);
    toast.start = p.start;
    toast.from = p.from;
    toast.showing = false;
    toast.timer.cancel();
}

void AppView::toast_due(std::uint64_t id, Cx& cx) {
    auto* toast = find_toast(m_toasts, id);
    if (!toast)
        return;
    toast->timer = {};
    if (toast->hovered) {
        toast->due = true;
        return;
    }
    send_toast_away(*toast, cx.app().now());
    cx.notify();
}

void AppView::toast_hovered(std::uint64_t id, bool hovering, Cx& cx) {
    auto* toast = find_toast(m_toasts, id);
    if (!toast)
        return;
    toast->hovered = hovering;
    if (!hovering && toast->due) {
        toast->due = false;
        toast->timer = toast_timer(id, after_leaving, cx);
    }
}

void AppView::put_toast_away(std::uint64_t id, Cx& cx) {
    if (auto* toast = find_toast(m_toasts, id)) {
        send_toast_away(*toast, cx.app().now());
        cx.notify();
    }
}

void AppView::toast_pressed(std::uint64_t id, Cx& cx) {
    auto* toast = find_toast(m_toasts, id);
    if (!toast)
        return;
    send_toast_away(*toast, cx.app().now());
    cx.notify();
    // The action answers no node's prop: it goes to the app by the toast's id.
    if (!m_faulted)
        send(UiEvent{0, EventName::ToastAction, zorv_core::json::Value(id)}, cx.app());
}

std::optional<gui::Element> AppView::toast_layer(theme::Theme const&, gui::Window& window, Cx& cx) {
    auto& app = cx.app();
    auto const now = window.frame_instant();
    // Toasts whose fade out has ended are gone.
    std::erase_if(m_toasts, [&](Toast const& t) { return !presence_of(t).look(now, false); });
    if (m_toasts.empty())
        return std::nullopt;
    auto stack = gui::div()
                     .id("toasts")
                     .absolute()
                     .left(gui::px(0))
                     .right(gui::px(0))
                     .bottom(gui::px(m_bottom_room + 16))
                     .px_(16)
                     .flex()
                     .flex_col()
                     .items_center()
                     .gap(8);
    auto weak = cx.weak_entity();
    bool moving = false;
    for (auto const& toast : m_toasts) {
        auto look = presence_of(toast).look(now, !app.reduce_motion());
        if (!look)
            continue;
        moving = moving || look->moving;
        auto const id = toast.id;
        auto card = overlay::ToastCard::make("toast#" + std::to_string(id), "toast-" + std::to_string(id), toast.text,
                                             tone_of(toast.tone));
        if (toast.action)
            card = std::move(card).action(*toast.action, [weak, id](gui::Window&, gui::App& a) {
                weak.update(a, [&](AppView& v, Cx& vcx) { v.toast_pressed(id, vcx); });
            });
        card.on_close = [weak, id](gui::Window&, gui::App& a) {
            weak.update(a, [&](AppView& v, Cx& vcx) { v.put_toast_away(id, vcx); });
        };
        card.on_hover = [weak, id](bool hovering, gui::Window&, gui::App& a) {
            weak.update(a, [&](AppView& v, Cx& vcx) { v.toast_hovered(id, hovering, vcx); });
        };
        card.opacity = look->opacity;
        card.slide = look->offset;
        card.live = !look->leaving;
        stack = std::move(stack).child(std::move(card).render(window, app));
    }
    if (moving)
        window.request_animation_frame();
    return gui::Element(std::move(stack));
}

}
