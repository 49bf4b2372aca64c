/*
 * Draws one frame of a checkbox or a switch and reports the opposite of the drawn value on a click
 * or a Toggle action. render picks the mark by look: box_mark works from the props alone, while
 * switch_mark also takes the knob's place from a Spring kept in window state under the control's
 * id. Mark and label share one row, whose hover group lets the mark answer to the pointer anywhere
 * on that row. The checked value stays the caller's and is not changed here.
 */
#include "ui/controls/toggle.h"

#include "ui/controls/glyphs.h"
#include "ui/controls/keys.h"
#include "ui/kit/button.h"
#include "ui/kit/text.h"

#include "gui/image.h"
#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::controls::toggle {

namespace {

constexpr char const* hover_group = "zorv-toggle";

// An overlay over its parent that darkens while the row is hovered or pressed.
gui::Div press_tint(float radius, Theme const& theme) {
    // Absolute and full size, so it needs a relative() parent, and that parent's own radius to
    // keep to its rounded corners.
    return gui::div()
        .id("tint")
        .absolute()
        .top(gui::px(0))
        .left(gui::px(0))
        .size_full()
        .rounded(radius)
        .group_hover(hover_group, {gui::Fill{faded(theme.ink, 0.06f), {}}, {}, {}, {}})
        .group_active(hover_group, {gui::Fill{faded(theme.ink, 0.12f), {}}, {}, {}, {}});
}

gui::Div box_mark(Props const& props, bool ring, Theme const& theme) {
    float const s = theme.scale;
    float const radius = theme.radii.md * 5 / 9;
    auto mark = gui::div()
                    .id("mark")
                    .w(16 * s)
                    .h(16 * s)
                    .flex_shrink_none()
                    .relative()
                    .flex()
                    .items_center()
                    .justify(gui::Justify::Center)
                    .rounded(radius);
    if (props.checked) {
        mark = std::move(mark).bg(theme.accent).child(
            gui::svg(heavy_check(), theme.on_accent).w(11 * s).h(11 * s).flex_shrink_none());
        if (!props.disabled)
            mark = std::move(mark).child(press_tint(radius, theme));
    } else {
        mark = std::move(mark).bg(theme.panel).border(1.5f * s, theme.line2);
        // An empty box changes its own border and fill with the pointer, so it needs no tint
        // child.
        if (!props.disabled)
            mark = std::move(mark)
                       .group_hover(hover_group, {{}, theme.faint, {}, {}})
                       .group_active(hover_group, {gui::Fill{theme.sel, {}}, theme.faint, {}, {}});
    }
    if (ring)
        mark = std::move(mark).shadow({focus_ring(theme)});
    if (props.disabled)
        mark = std::move(mark).opacity(0.5f);
    return mark;
}

gui::Div switch_mark(Props const& props, bool ring, float v, Theme const& theme) {
    float const s = theme.scale;
    auto off = theme.line2, on = theme.accent;
    // Both ends fade before the blend, so the track pales but the knob keeps its full colour; a
    // disabled box fades as a whole.
    if (props.disabled) {
        off = faded(off, 0.5f);
        on = faded(on, 0.5f);
    }
    auto track = gui::div()
                     .id("track")
                     .w(34 * s)
                     .h(20 * s)
                     .flex_shrink_none()
                     .relative()
                     .rounded(10 * s)
                     .bg(blend(off, on, v));
    if (ring)
        track = std::move(track).shadow({focus_ring(theme)});
    if (!props.disabled)
        track = std::move(track).child(press_tint(10 * s, theme));
    // The knob is 16 wide in a track of 34, and v moves it by 14: its left edge runs from 2 to 16,
    // which leaves a gap of 2 at either end.
    auto knob = gui::div()
                    .id("knob")
                    .absolute()
                    .top(gui::px(2 * s))
                    .left(gui::px((2 + 14 * v) * s))
                    .w(16 * s)
                    .h(16 * s)
                    .rounded(9999)
                    .bg(theme.on_accent)
                    .shadow({gui::Shadow{faded(theme.scrim, 0.6f), {0, 1 * s}, 2 * s, 0, false}});
    return std::move(track).child(std::move(knob));
}

}

// Solves the spring exactly for the time passed, so long frames need no smaller steps. From rest
// at 0 toward 1, after 16 ms: a = -1, b = -40 and decay is about 0.527, which gives a value of
// about 0.135 and a velocity of about 13.5.
double Spring::advance(double goal, gui::Instant now) {
    constexpr double omega = 40;  // sqrt(stiffness / mass); damping 2 x omega x mass
    // A new goal keeps value and velocity, so a switch flipped midway turns round without a jump.
    // The clock restarts too, or the first step would take in all the time spent at rest.
    if (goal != target) {
        target = goal;
        resting = false;
        at = now;
    }
    if (resting) {
        value = target;
        velocity = 0;
        return value;
    }
    // A clock reading earlier than the last counts as no time, since a negative t would make the
    // decay grow.
    double const t = std::max(0.0, (now - at).in_seconds());
    at = now;
    double const a = value - target;
    double const b = velocity + omega * a;
    double const decay = std::exp(-omega * t);
    value = target + (a + b * t) * decay;
    velocity = (b - omega * (a + b * t)) * decay;
    // Both must be small, as a value near the goal may still be moving fast; the velocity bound is
    // 0.04. Landing exactly on the target lets render stop asking for frames.
    if (std::fabs(value - target) < 0.001 && std::fabs(velocity) < 0.001 * omega) {
        value = target;
        velocity = 0;
        resting = true;
    }
    return value;
}

gui::Div render(Props props, Look look, gui::Window& window, gui::App& app) {
    auto const theme = Theme::of(window, app);
    float const s = theme.scale;
    bool const enabled = !props.disabled;
    auto const focus = kit::controls::keyboard_focus(props.id, window);
    bool const ring = enabled && keyboard_focused(window, focus);

    float const mark_height = (look == Look::Box ? 16 : 20) * s;
    float const line = theme.text_scale[2] * 1.45f;
    // At least one text line high. With a scale of 1 and a line of 18.85, a box gets a holder of
    // 18.85 and a switch one of 20.
    float const holder_height = std::max(mark_height, line);

    gui::Div mark = gui::div();
    if (look == Look::Box) {
        mark = box_mark(props, ring, theme);
    } else {
        double const goal = props.checked ? 1 : 0;
        // A new spring starts at rest on the goal, so a switch first drawn as on does not slide
        // there.
        auto& spring = window.element_state<Spring>("toggle-slide:" + props.id, [&] {
            Spring first;
            first.value = first.target = goal;
            first.at = window.frame_instant();
            return first;
        });
        float const v = static_cast<float>(std::clamp(spring.advance(goal, window.frame_instant()), 0.0, 1.0));
        // Read after advance, which may just have come to rest; a resting switch asks for no more
        // frames.
        if (!spring.resting)
            window.request_animation_frame();
        mark = switch_mark(props, ring, v, theme);
    }

    auto row = gui::div()
                   .id(props.id)
                   .flex()
                   .flex_row()
                   .items(gui::AlignItems::Start)
                   .gap(10 * s)
                   .min_w(gui::px(0))
                   .group(hover_group)
                   .accessible({look == Look::Box ? gui::Role::Checkbox : gui::Role::Switch, props.label.value_or(props.name.value_or("")),
                                props.checked, {}, props.disabled, false, {}})
                   .child(gui::div()
                              .flex()
                              .items_center()
                              .flex_shrink_none()
                              .h(holder_height)
                              .child(std::move(mark)));
    if (props.label) {
        // The top margin centres the label's first line in the holder: a holder of 20 and a line
        // of 18.85 give 0.575.
        auto label = gui::div().min_w(gui::px(0)).margin({gui::px((holder_height - line) / 2), gui::px(0), gui::px(0), gui::px(0)});
        auto text = kit::Text::make(*props.label);
        text.tone = kit::ToneName::Ink2;
        label = std::move(label).child(text.render(theme));
        if (props.disabled)
            label = std::move(label).opacity(0.5f);
        row = std::move(row).child(std::move(label));
    }
    if (enabled) {
        row = std::move(row).track_focus(focus).key_context(toggle_context);
        if (auto on_change = props.on_change) {
            // Fixed when the row is built, so two clicks on the same frame's row both report the
            // same value.
            bool const next = !props.checked;
            row = std::move(row)
                      .on_action<Toggle>([on_change, next](Toggle const&, gui::ActionControl&, gui::Window& w, gui::App& a) {
                          (*on_change)(next, w, a);
                      })
                      .on_click([on_change, next](gui::ClickEvent const& e, gui::EventControl&, gui::Window& w, gui::App& a) {
                          // Keyboard clicks are left to the Toggle action above, or one key press
                          // could report twice.
                          if (!e.from_keyboard && e.button == gui::MouseButton::Left)
                              (*on_change)(next, w, a);
                      });
        }
    }
    return gui::div().flex().flex_row().items_center().child(std::move(row));
}

}
