/*
 * Draws a text field with minus and plus buttons and steps its number from either the buttons or
 * the up and down keys. Each frame builds two nudgers, one per direction, and hands each to both
 * its button and its key action. The frame's copy of the text decides which buttons look enabled,
 * while a nudger reads the field's text again when it runs, so a step starts from the current
 * value.
 */
#include "ui/controls/number_field.h"

#include "ui/controls/look.h"
#include "ui/field/actions.h"
#include "ui/icons/icon_name.h"

#include "gui/image.h"
#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::controls {

using number_field::Nudge;

// The closure copies the limits and the field handle instead of capturing this, because it is
// called after the builder has been consumed.
NumberField::Nudger NumberField::nudger(Nudge direction) const {
    return std::make_shared<std::function<void(gui::App&)> const>([limits = limits, field = field, direction](gui::App& app) {
        field.update(app, [&](zorv_ui::field::TextField& f, zorv_ui::field::Cx& cx) {
            auto const next = number_field::nudged(limits, f.text, direction);
            // With nothing to change, it leaves before touching an open composition or making an
            // edit.
            if (!next)
                return;
            // An open input-method composition is committed before the text is replaced. The size
            // in the edit is read after that, so the range covers whatever text the commit left.
            f.commit_composition(cx);
            f.edit(0, f.text.size(), *next, zorv_ui::field::StepKind::Other, cx);
        });
    });
}

namespace {

// Whether a step that way may change the text: not at or past its limit.
bool can_step(NumberLimits const& limits, std::string const& text, Nudge direction) {
    // Empty or unreadable text allows both directions, since nudged() then counts from 0: with a
    // minimum of 5 and a step of 1, plus on an empty field gives 5.
    auto const read = NumberText::read(text);
    auto const* n = std::get_if<NumberText::Number>(&read);
    if (!n)
        return true;
    // Text past a limit can still step back: with a maximum of 10, "12" turns plus off, while
    // minus gives 11, which is clamped to 10.
    if (direction == Nudge::Up)
        return !(limits.max && !(n->value < *limits.max));
    return !(limits.min && !(n->value > *limits.min));
}

gui::Div step_button(std::string const& field_id, Nudge direction, bool enabled, NumberField::Nudger const& nudge,
                     Theme const& theme) {
    float const s = theme.scale;
    bool const up = direction == Nudge::Up;
    auto icon = up ? icons::IconName::Plus : icons::IconName::Minus;
    auto button = gui::div()
                      .id(field_id + (up ? "/plus" : "/minus"))
                      .accessible({gui::Role::Button, up ? "Increase" : "Decrease", {}, {}, !enabled, false, {}})
                      .w(by_density(theme, 26.0f, 30.0f, 35.0f) * s)
                      .h(gui::percent(100))
                      .flex()
                      .flex_shrink_none()
                      .items_center()
                      .justify(gui::Justify::Center)
                      .cursor(gui::CursorStyle::Default)
                      .border_widths({0, 0, 0, 1}, theme.line)
                      .on_mouse_down(gui::MouseButton::Left, [](gui::MouseDownEvent const&, gui::EventControl& c, gui::Window&, gui::App&) {
                          // Stops the press from travelling up to the box around the button; the
                          // step itself waits for the click. This holds for a disabled button too.
                          c.prevent_default();
                          c.stop_propagation();
                      })
                      .child(gui::svg(std::string(icons::svg(icon)), enabled ? theme.ink2 : theme.faint).w(14 * s).h(14 * s));
    if (up) {
        // Plus is the last button in the row, so its right corners alone are rounded. The floor
        // keeps a theme radius of 0 from becoming -1.
        float const r = std::max(theme.radii.md - 1, 0.0f);
        button = std::move(button).radii({0, r, r, 0});
    }
    // A disabled button gets no click handler at all, not merely a fainter icon.
    if (enabled)
        button = std::move(button)
                     .hover({gui::Fill{faded(theme.ink, 0.06f), {}}, {}, {}, {}})
                     .active({gui::Fill{faded(theme.ink, 0.12f), {}}, {}, {}, {}})
                     .on_click([nudge](gui::ClickEvent const& e, gui::EventControl&, gui::Window&, gui::App& app) {
                         if (e.button == gui::MouseButton::Left)
                             (*nudge)(app);
                     });
    return button;
}

}

gui::Div NumberField::into_any_element(gui::Window& window, gui::App& app) && {
    auto look = kit::FieldLook::read(field, disabled, window, app);
    auto const& theme = look.theme;
    float const s = theme.scale;
    std::string const text = field.read().text;
    auto const down = nudger(Nudge::Down), up = nudger(Nudge::Up);
    auto box = kit::input::field_box(field, look)
                   .id(id)
                   .h(by_density(theme, 29.0f, 34.0f, 39.0f) * s)
                   .items_center()
                   .gap(8 * s)
                   .accessible({gui::Role::TextField, label.value_or(""), {}, {}, look.disabled, false, text});
    // Without right padding the step buttons sit flush against the box's right end.
    box.style().layout.padding.right = gui::px(0);
    // The text part may shrink below its content's width and the button row may not, so long text
    // leaves the buttons in place.
    box = std::move(box)
              .capture_action<zorv_ui::field::MoveUp>([up](zorv_ui::field::MoveUp const&, gui::ActionControl&, gui::Window&, gui::App& a) { (*up)(a); })
              .capture_action<zorv_ui::field::MoveDown>(
                  [down](zorv_ui::field::MoveDown const&, gui::ActionControl&, gui::Window&, gui::App& a) { (*down)(a); })
              .child(gui::div().flex_1().min_w(gui::px(0)).child(gui::view(field)))
              .child(gui::div()
                         .flex()
                         .flex_row()
                         .flex_shrink_none()
                         .h(gui::percent(100))
                         .child(step_button(id, Nudge::Down, !look.disabled && can_step(limits, text, Nudge::Down), down, theme))
                         .child(step_button(id, Nudge::Up, !look.disabled && can_step(limits, text, Nudge::Up), up, theme)));
    return kit::input::labeled(label, std::move(box), width, look);
}

}
