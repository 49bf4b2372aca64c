/*
 * Builds the kit's two buttons from shared steps: paint picks the colours of a variant,
 * keyboard_reach may add a focus ring to them, and surface turns the result into a box with its
 * mouse behaviour. The ring has to be added before surface runs, because the box takes its shadows
 * from the look at that moment. Button and IconButton then add sizes, contents and accessibility.
 * Sizes pass through the theme, so the tables hold base values and not final ones.
 */
#include "ui/kit/button.h"

#include "ui/kit/icon.h"

#include "gui/app.h"
#include "gui/window.h"

#include <cmath>

namespace zorv_ui::kit {


namespace button {

// The initializers follow the field order of Look: shadows, hover fill, pressed fill, resting
// fill, border, ink. The fills are of the same colour type, so swapping two of them still
// compiles.
Look paint(ButtonVariant variant, Theme const& t, bool icon_only) {
    switch (variant) {
    case ButtonVariant::Primary:
        return {{gui::Shadow{theme::with_opacity(gui::white(), 0.22f), {0, 1}, 0, 0, true},
                 gui::Shadow{theme::with_opacity(t.accent, 0.35f), {0, 1}, 2, 0, false}},
                over(t.accent, gui::white(), 0.08f), over(t.accent, gui::black(), 0.10f), t.accent, std::nullopt,
                ToneName::OnAccent};
    case ButtonVariant::Secondary:
        // Hover and pressed states move away from the panel colour: lighter on a dark theme,
        // darker on a light one, with the pressed state twice as strong.
        return {Theme::shadow_control(t),
                t.dark ? over(t.panel, gui::white(), 0.035f) : over(t.panel, gui::black(), 0.03f),
                t.dark ? over(t.panel, gui::white(), 0.07f) : over(t.panel, gui::black(), 0.06f),
                t.panel, icon_only ? t.line : t.line2, icon_only ? ToneName::Ink2 : ToneName::Ink};
    case ButtonVariant::Ghost:
        // A ghost button has no resting fill or border, so its box shows a background only while
        // hovered or pressed.
        return {{}, t.sel, t.dark ? t.line2 : t.line, std::nullopt, std::nullopt, icon_only ? ToneName::Muted : ToneName::Ink2};
    case ButtonVariant::Danger:
        return {{}, over(t.bad_soft, t.bad, 0.08f), over(t.bad_soft, t.bad, 0.16f), t.bad_soft, std::nullopt, ToneName::Bad};
    }
    return {};
}

// A control that gets no handle here is not tracked for focus by render, and so never shows the
// ring.
std::optional<gui::FocusHandle> keyboard_reach(std::string const& id, bool keyboard_reachable, bool disabled, Look& look,
                                               Theme const& theme, gui::Window& window) {
    if (disabled || !keyboard_reachable)
        return std::nullopt;
    auto handle = controls::keyboard_focus(id, window);
    // Both conditions are needed: a control focused by other means than the keyboard stays without
    // a ring. The ring is a shadow without blur, spread by 3, so it takes no room in the layout.
    if (window.is_focused(handle) && window.last_input_source() == gui::InputSource::Keyboard)
        look.shadows.push_back(gui::Shadow{Theme::focus_ring(theme), {}, 0, 3, false});
    return handle;
}

// The border is always 1 wide and merely transparent when the look has none, so variants with and
// without a border have the same size.
gui::Div surface(std::string const& id, Look const& look, bool disabled, PressHandler const& handler, float radius) {
    auto box = gui::div()
                   .id(id)
                   .flex()
                   .flex_row()
                   .items_center()
                   .justify(gui::Justify::Center)
                   .grow(0)
                   .flex_shrink_none()
                   .rounded(radius)
                   .border(1, look.border.value_or(gui::transparent()))
                   .shadow(look.shadows)
                   .on_mouse_down(gui::MouseButton::Left,
                                  [](gui::MouseDownEvent const&, gui::EventControl& control, gui::Window&, gui::App&) {
                                      control.prevent_default();
                                  });
    if (look.fill)
        box = std::move(box).bg(*look.fill);
    // Leaves before the hover, pressed and click parts, so a disabled box does not react, yet it
    // keeps the mouse-down handler set above and still does not take focus from a text field.
    if (disabled)
        return std::move(box).opacity(0.45f);
    gui::StyleRefinement hover, pressed;
    hover.background = gui::Fill{look.hover_fill, {}};
    pressed.background = gui::Fill{look.pressed_fill, {}};
    box = std::move(box).hover(hover).active(pressed);
    // The lambda holds its own share of the handler, which keeps the function alive after the
    // button that built the box is gone.
    if (handler)
        box = std::move(box).on_click([handler](gui::ClickEvent const&, gui::EventControl&, gui::Window& w, gui::App& app) {
            (*handler)(w, app);
        });
    return box;
}

// The values follow the order of Metrics: icon, radius base, label base, padding, height, gap. Md,
// for instance, has a 15 icon, 12 padding and a height of 34.
Metrics button_metrics(ButtonSize size) {
    switch (size) {
    case ButtonSize::Sm: return {14, 8, 12, 9, 28, 6};
    case ButtonSize::Md: return {15, 9, 13, 12, 34, 7};
    case ButtonSize::Lg: return {16, 10, 14, 15, 40, 8};
    }
    return {};
}

// The zeros are label, padding and gap, which IconButton does not read.
Metrics icon_button_metrics(ButtonSize size) {
    switch (size) {
    case ButtonSize::Sm: return {14, 7, 0, 0, 26, 0};
    case ButtonSize::Md: return {16, 8, 0, 0, 30, 0};
    case ButtonSize::Lg: return {18, 9, 0, 0, 34, 0};
    }
    return {};
}

namespace {
// A small view of its own, so the theme is looked up when the tooltip is drawn and not when the
// button was built.
struct Tooltip {
    std::string text;
    gui::Element render(gui::Window& window, gui::Context<Tooltip>& cx) {
        auto theme = Theme::of(window, cx.app());
        return gui::div().padding({gui::px(6), gui::px(0), gui::px(0), gui::px(8)}).child(overlay::tooltip_bubble(text, theme));
    }
};
}

gui::Div tooltip(gui::Div element, std::string text) {
    // The text is copied into each view, not moved, so the callback can be called again.
    return std::move(element).tooltip([text = std::move(text)](gui::Window&, gui::App& app) {
        return gui::Element(gui::view(app.create(Tooltip{text})));
    });
}

}

namespace controls {
gui::FocusHandle keyboard_focus(std::string const& id, gui::Window& window) {
    // The state is found by this key, so a control's id must stay the same from frame to frame; a
    // changing id would get a new handle and lose its focus. The prefix keeps the key apart from
    // other state stored under the bare id.
    return window.element_state<gui::FocusHandle>("kit-focus:" + id, [&] { return window.focus_handle(true); });
}
}

namespace overlay {
gui::Div tooltip_bubble(std::string const& text, Theme const& theme) {
    auto box = sans(gui::div(), theme)
                   .max_w(gui::px(280))
                   .py(4)
                   .px_(8)
                   .rounded(theme.radii.sm)
                   .bg(theme.panel)
                   .border(1, theme.dark ? theme.line2 : theme.line)
                   .shadow(Theme::shadow_menu(theme))
                   .text_size(theme.text_scale[1])
                   .font_weight(400)
                   .line_height(1.45f)
                   .text_color(theme.ink2);
    return std::move(box).child(gui::text(text));
}
}

// Callable only on an expiring button, because the children are moved out of it into the box.
gui::Div Button::render(gui::Window& window, gui::App& app) && {
    auto theme = Theme::of(window, app);
    auto look = button::paint(variant, theme, false);
    auto focus = button::keyboard_reach(id, keyboard_reachable, disabled, look, theme, window);
    auto m = button::button_metrics(size);
    // The radius table is drawn for a medium theme radius of 9 and scales with it: Sm, with base
    // 8, gives 8 at radius 9 and 16 at radius 18.
    auto box = button::surface(id, look, disabled, press, m.radius_base * theme.radii.md / 9);
    if (focus)
        box = std::move(box).track_focus(*focus);
    // The base is meant for a text size of 13, and the result is rounded to the nearest half. Sm
    // at text size 14 gives 12 * 14 / 13 = 12.92, which becomes 13.
    float label_size = std::round(m.label_base * theme.text_scale[2] / 13 * 2) / 2;
    box = sans(std::move(box), theme)
              .h(dense(m.height, theme))
              .px_(dense(m.padding, theme))
              .gap(dense(m.gap, theme))
              .text_size(label_size)
              .line_height(1.45f)
              .font_weight(500)
              .text_color(tone_color(look.ink, theme))
              .whitespace_nowrap();
    // A given access replaces the default entirely, including its disabled flag, so whoever sets
    // it must fill in the name and state too.
    box = std::move(box).accessible(access.value_or(gui::Accessibility{gui::Role::Button, label_text.value_or(""), {}, {}, disabled, false, {}}));
    if (icon)
        box = std::move(box).child(Icon{*icon, m.icon, look.ink, std::nullopt}.render(theme));
    if (label_text)
        box = std::move(box).child(gui::text(*label_text));
    for (auto& c : children)
        box = std::move(box).child(std::move(c));
    return box;
}

gui::Div IconButton::render(gui::Window& window, gui::App& app) && {
    auto theme = Theme::of(window, app);
    auto look = button::paint(variant, theme, true);
    // A tone set by the caller changes only the icon; fills, border and shadows still come from
    // the variant.
    Tone ink = tone.value_or(look.ink);
    auto focus = button::keyboard_reach(id, keyboard_reachable, disabled, look, theme, window);
    auto m = button::icon_button_metrics(size);
    auto box = button::surface(id, look, disabled, press, m.radius_base * theme.radii.md / 9);
    if (focus)
        box = std::move(box).track_focus(*focus);
    float side = dense(m.height, theme);
    box = std::move(box).w(side).h(side).child(Icon{icon, m.icon, ink, std::nullopt}.render(theme));
    // There is no visible text here, so the label is the only name a screen reader can get;
    // without one the name is empty.
    box = std::move(box).accessible({gui::Role::Button, label_text.value_or(""), {}, {}, disabled, false, {}});
    if (label_text)
        box = button::tooltip(std::move(box), *label_text);
    return box;
}

}
