/*
 * Keeps a popover's state between frames and draws its panel from that state. Opening and closing
 * flip is_open and turn the presence, and panel_of asks the presence on each call what to draw, so
 * a closed popover goes on being drawn until its fade ends. The trigger must contain the measure
 * element, since the panel is placed by the anchor cell it fills. Handlers hold the state weakly
 * and do nothing once it is gone.
 */
#include "ui/kit/overlay/dropdown.h"

#include "ui/kit/overlay/float.h"
#include "ui/kit/overlay/keys.h"
#include "ui/kit/style.h"

#include "gui/window.h"

namespace zorv_ui::kit::overlay {

// The suffix sets this state apart from other state a control may keep under its plain id.
std::shared_ptr<Dropdown> Dropdown::keyed(std::string const& id, gui::Window& window) {
    return window.element_state<std::shared_ptr<Dropdown>>(id + "/dropdown", [&] { return make(id, window); });
}

std::shared_ptr<Dropdown> Dropdown::make(std::string const& id, gui::Window& window) {
    auto d = std::make_shared<Dropdown>();
    d->id = id;
    d->panel_focus = window.focus_handle(false);
    d->trigger_focus = window.focus_handle(true);
    // The subscription is stored inside the Dropdown, so a strong pointer in its callback would
    // form a cycle and the state would never be freed.
    std::weak_ptr<Dropdown> weak = d;
    d->focus_out = window.on_focus_change(d->panel_focus, [weak](gui::FocusChange change, gui::InputSource, gui::Window& w, gui::App&) {
        if (auto kept = weak.lock(); kept && change == gui::FocusChange::Out)
            kept->let_go(w);
    });
    return d;
}

// Calling this on an open popover just brings focus back to the panel. During a fade-out is_open
// is already false, so the presence is turned round again.
void Dropdown::open(gui::Window& window) {
    if (!is_open) {
        is_open = true;
        presence.turn(true, window.frame_instant());
        window.refresh();
    }
    window.focus(panel_focus, gui::InputSource::Keyboard);
}

void Dropdown::close(gui::Window& window) {
    // Closing comes before the focus move: leaving the panel fires the focus-out callback, whose
    // let_go then finds is_open false and returns.
    let_go(window);
    window.focus(trigger_focus, gui::InputSource::Keyboard);
}

void Dropdown::let_go(gui::Window& window) {
    // Several paths can report the same close, so a repeated call must not turn the presence
    // again.
    if (!is_open)
        return;
    is_open = false;
    presence.turn(false, window.frame_instant());
    window.refresh();
}

void Dropdown::toggle(gui::Window& window) {
    if (is_open)
        close(window);
    else
        open(window);
}

// A trigger at (10, 20) sized 100 by 30 is stored as (9, 19) sized 102 by 32. With the gap of 4 in
// panel_of, a panel below it rests 5 px from the trigger's real edge.
gui::Div measure(Dropdown const& dropdown) {
    auto cell = dropdown.anchor;
    return gui::div()
        .absolute()
        .inset(gui::Edges<gui::Length>::all(gui::px(0)))
        .w(gui::percent(100))
        .h(gui::percent(100))
        .on_prepaint([cell](gui::Bounds b, gui::Window&, gui::App&) -> std::any {
            *cell = gui::Bounds{{b.left() - 1, b.top() - 1}, {b.size.width + 2, b.size.height + 2}};
            return {};
        });
}

std::optional<gui::Div> panel_of(std::shared_ptr<Dropdown> const& dropdown, std::string const&, std::optional<gui::Bounds> area,
                                 gui::Div content, gui::Window& window, gui::App& app) {
    auto look = dropdown->presence.look(window.frame_instant(), !app.reduce_motion());
    if (!look)
        return std::nullopt;
    // The fade advances by being drawn, so another frame has to be requested while it is moving.
    if (look->moving)
        window.request_animation_frame();
    auto t = Theme::of(window, app);
    auto panel = overlay::panel(t).id(dropdown->id).opacity(look->opacity).p(12).text_color(t.ink).child(std::move(content));
    std::weak_ptr<Dropdown> weak = dropdown;
    auto focus = dropdown->panel_focus;
    // A leaving panel gets no focus tracking, key context or actions, so its keys stop working as
    // soon as the close begins.
    if (!look->leaving) {
        panel = std::move(panel)
                    .occlude()
                    .track_focus(focus)
                    .key_context(popover_context)
                    .on_action<CloseOverlay>([weak](CloseOverlay const&, gui::ActionControl&, gui::Window& w, gui::App&) {
                        if (auto d = weak.lock())
                            d->close(w);
                    })
                    .on_action<FocusNextInside>([focus](FocusNextInside const&, gui::ActionControl&, gui::Window& w, gui::App&) {
                        // The result is ignored: if nothing inside can take focus, go_round_inside
                        // has already put focus back where it was.
                        go_round_inside(focus, false, w);
                    })
                    .on_action<FocusPreviousInside>([focus](FocusPreviousInside const&, gui::ActionControl&, gui::Window& w, gui::App&) {
                        go_round_inside(focus, true, w);
                    });
    }
    Options options;
    options.side = Side::Bottom;
    options.gap = 4;
    options.slide = look->offset;
    auto floated = Float{dropdown->id + "-float", dropdown->anchor, std::move(panel), options}.render(window);
    std::string backdrop_id = dropdown->id + "-backdrop";
    auto backdrop = gui::div().id(backdrop_id).relative().w(gui::percent(100)).h(gui::percent(100)).child(std::move(floated));
    if (!look->leaving) {
        auto on_press = [weak, backdrop_id](gui::MouseDownEvent const&, gui::EventControl& control, gui::Window& w, gui::App&) {
            // The panel occludes the backdrop beneath it, so a press inside the panel fails this
            // test and leaves the popover open.
            if (!w.is_element_topmost(backdrop_id))
                return;
            if (auto d = weak.lock())
                d->close(w);
            control.stop_propagation();
        };
        backdrop = std::move(backdrop).occlude();
        for (auto button : {gui::MouseButton::Left, gui::MouseButton::Right, gui::MouseButton::Middle})
            backdrop = std::move(backdrop).on_mouse_down(button, on_press);
        // Unlike a backdrop press, this one is not stopped, and let_go leaves focus alone so that
        // the press can move it.
        backdrop = std::move(backdrop).on_mouse_down_out([weak](gui::MouseDownEvent const&, gui::EventControl&, gui::Window& w, gui::App&) {
            if (auto d = weak.lock())
                d->let_go(w);
        });
    } else {
        // Presses during the fade-out are swallowed.
        backdrop = std::move(backdrop).child(gui::div().absolute().top(gui::px(0)).left(gui::px(0)).w(gui::percent(100)).h(gui::percent(100)).occlude());
    }
    // Without an area the room is the whole viewport. The wrapper takes the room's size and origin
    // because Float measures its container to decide where the panel fits.
    gui::Bounds room = area.value_or(gui::Bounds{{0, 0}, window.viewport()});
    return gui::div()
        .w(room.size.width)
        .h(room.size.height)
        .anchored(gui::Anchor{gui::Anchor::Corner::TopLeft, room.origin, 0})
        .deferred(1000)
        .child(std::move(backdrop));
}

}
