/*
 * Draws the slider and turns presses, drags, keys and values set by assistive technology into
 * calls of the caller's handler. `bar` makes a plain track, and `over` lays the thumb and the
 * listeners around whichever track it is given. The reporting listeners share one heap block with
 * a copy of the slider, so they stay valid after the Slider itself is gone. Nothing here changes
 * the value: the caller has to store what is reported and build the slider again, and the refresh
 * after a report asks for that frame.
 */
#include "app/screens/settings/appearance/slider.h"

#include "ui/controls/keys.h"
#include "ui/controls/look.h"
#include "ui/controls/scale.h"
#include "ui/kit/button.h"

#include "gui/window.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <variant>
#include <vector>
#include <utility>

namespace zorv_mac::settings::appearance::slider {

namespace {

// What the frame's listeners share: the slider as built and its handler, and the area's
// bounds as the measuring element last stored them (zero before the first layout).
struct Shared {
    Slider slider;
    OnValue on_value;
    gui::Bounds bounds;
};

}

gui::Div Slider::bar(zorv_ui::kit::Theme const& theme) const {
    // The fill's width is a percentage of the bar, so it needs no measured size: a fraction of
    // 0.25 fills 25 percent.
    return gui::div().w(gui::percent(100)).h(4).rounded(2).bg(theme.line2)
        .child(gui::div().h(4).rounded(2).bg(theme.accent).w(gui::percent(fraction() * 100)));
}

gui::Div Slider::over(gui::Div track, zorv_ui::kit::Theme const& theme, OnValue on_value, gui::Window& window) const {
    namespace c = zorv_ui::controls;
    auto const focus = zorv_ui::kit::controls::keyboard_focus(id, window);
    auto shared = std::make_shared<Shared>(Shared{*this, std::move(on_value), {}});
    // Laid absolutely over the whole area, this element has the area's own bounds and takes no
    // room in the row. It must share its block with the press listener, which reads the bounds
    // stored here.
    auto measuring = gui::div().absolute().top(gui::px(0)).left(gui::px(0)).w(gui::percent(100)).h(gui::percent(100))
                         .on_prepaint([shared](gui::Bounds b, gui::Window&, gui::App&) -> std::any {
                             shared->bounds = b;
                             return {};
                         });
    std::vector<gui::Shadow> rings{gui::Shadow{zorv_ui::theme::with_opacity(gui::rgb(0), 0.25f), {0, 1}, 3, 0, false},
                                   gui::Shadow{theme.line2, {0, 0}, 0, 1, false}};
    if (c::keyboard_focused(window, focus))
        rings.push_back(c::focus_ring(theme));
    // The left edge sits at the value's fraction, and the margin of -9, half the 18 px width,
    // pulls the thumb back so its centre marks the value. A change of width needs a matching
    // margin and radius.
    auto thumb = gui::div().id(id + "-thumb").absolute().top(gui::px(0)).left(gui::percent(fraction() * 100))
                     .margin({gui::px(0), gui::px(0), gui::px(0), gui::px(-9)}).w(18).h(18).rounded(9).bg(theme.panel)
                     .shadow(std::move(rings));
    // The bounds are an argument because the two callers differ: a press passes the stored ones, a
    // drag those its event carries.
    auto report = [](Shared const& s, float x, gui::Bounds const& b, gui::App& app) {
        if (s.on_value)
            s.on_value(slider_value(x, b.origin.x, b.size.width, s.slider.range()), app);
    };
    // A key moves the value by a step, a page (a tenth of the range), or to an end, as the
    // kit's slider does.
    auto step = [shared](c::slider::KeyStep how) {
        return [shared, how](auto const&, gui::ActionControl&, gui::Window& w, gui::App& app) {
            auto const& s = shared->slider;
            // The step starts from the value this frame was built with. If the caller doesn't
            // store the reported value, the next key press reports the same one again.
            c::slider::Scale const scale{s.min, s.max, s.step};
            auto next = c::slider::keyed(scale, c::slider::SliderValue(static_cast<double>(s.value)), c::slider::Thumb::One, how);
            // With no next value or no handler the key does nothing, not even a redraw.
            if (!next || !shared->on_value)
                return;
            shared->on_value(static_cast<float>(std::get<double>(*next)), app);
            w.refresh();
        };
    };
    // An empty label falls back to the id, so the slider still has a name to be read. Further
    // down, `this->step` is spelt out because the lambda `step` above hides the field.
    return gui::div().id(id).accessible(gui::Accessibility{gui::Role::Slider, label.empty() ? id : label, std::nullopt, std::nullopt, false, false, [&] { auto t = px_text(value); return t.substr(0, t.size() - 2); }(),
                                                                 gui::AccessibleNumber{value, min, max, this->step}})
        .relative().flex().flex_row().items_center().grow(1).shrink(1).basis(gui::px(0)).min_w(gui::px(0))
        .h(18).cursor(gui::CursorStyle::Pointer)
        .child(std::move(measuring))
        .child(std::move(track))
        .child(std::move(thumb))
        .on_mouse_down(gui::MouseButton::Left,
                       [shared, report](gui::MouseDownEvent const& e, gui::EventControl&, gui::Window& w, gui::App& app) {
                           report(*shared, e.position.x, shared->bounds, app);
                           w.refresh();
                       })
        // A value a screen reader sets lands on the nearest step inside the range.
        .on_set_value([shared](double v, gui::Window& w, gui::App& app) {
            auto const& s = shared->slider;
            // NaN has to be turned away here, because std::clamp would pass it through unchanged.
            if (!shared->on_value || !std::isfinite(v))
                return;
            v = std::clamp(v, static_cast<double>(s.min), static_cast<double>(s.max));
            // Steps count from min, not from zero: with min 10 and step 4, 17 becomes 10 + round(7
            // / 4) * 4 = 18. The test keeps a step of zero from dividing.
            if (s.step > 0)
                v = s.min + std::round((v - s.min) / s.step) * s.step;
            shared->on_value(static_cast<float>(v), app);
            w.refresh();
        })
        .track_focus(focus)
        .key_context(c::slider_context)
        .on_action<c::Previous>(step(c::slider::KeyStep::Previous))
        .on_action<c::Next>(step(c::slider::KeyStep::Next))
        .on_action<c::PreviousPage>(step(c::slider::KeyStep::PreviousPage))
        .on_action<c::NextPage>(step(c::slider::KeyStep::NextPage))
        .on_action<c::First>(step(c::slider::KeyStep::First))
        .on_action<c::Last>(step(c::slider::KeyStep::Last))
        .on_drag(Dragging{id}, [](gui::Point, gui::Window&, gui::App&) { return gui::Element(gui::div()); })
        .on_drag_move<Dragging>([shared, report](Dragging const& payload, gui::DragMoveEvent const& e, gui::Window& w, gui::App& app) {
            // Sliders share the payload type, so ids must differ within a window: two with the
            // same id would both answer one drag.
            if (payload.id != shared->slider.id)
                return;
            report(*shared, e.position.x, e.bounds, app);
            w.refresh();
        });
}

}
