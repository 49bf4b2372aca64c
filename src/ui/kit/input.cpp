/*
 * Draws the frame around a caller's TextField and leaves the editing to it. Both render methods
 * first take a FieldLook, a snapshot of theme, focus and disabled state, then build the box with
 * field_box, put the field's view inside and pass the result to labeled for the label and width.
 * The snapshot comes first because reading it may also change the field's disabled flag.
 */
#include "ui/kit/input.h"

#include "ui/kit/icon.h"
#include "ui/kit/text.h"

#include "gui/window.h"

namespace zorv_ui::kit {

// Names match exactly, case included; others give nullopt, so the caller decides on a default.
std::optional<InputKind> input_kind_from_name(std::string_view name) {
    if (name == "text") return InputKind::Text;
    if (name == "number") return InputKind::Number;
    if (name == "password") return InputKind::Password;
    if (name == "search") return InputKind::Search;
    return std::nullopt;
}

FieldLook FieldLook::read(Field const& field, std::optional<bool> disabled, gui::Window& window, gui::App& app) {
    FieldLook look;
    look.theme = Theme::of(window, app);
    field.update(app, [&](field::TextField& f, gui::Context<field::TextField>& cx) {
        // Without a given flag the field keeps its own, and set_disabled runs only on a real
        // change. Reading the flag afterwards makes this frame show the new state.
        if (disabled && *disabled != f.disabled)
            f.set_disabled(*disabled, cx);
        look.focus = f.focus_handle;
        look.disabled = f.disabled;
        look.placeholder = f.placeholder;
    });
    // A disabled field or an inactive window shows no focus ring, even if the field still holds
    // the focus.
    look.focused = !look.disabled && window.is_focused(look.focus) && window.is_active();
    return look;
}

namespace input {

gui::Div field_box(Field const& field, FieldLook const& look) {
    auto const& t = look.theme;
    auto box = gui::div()
                   .flex()
                   .flex_row()
                   .w(gui::percent(100))
                   .px_(dense(10, t))
                   .rounded(t.radii.md)
                   .border(1, look.focused ? t.accent : t.line)
                   .bg(look.disabled ? t.raised : t.panel);
    // A disabled box stops here, without shadow, text cursor, hover look or press handler.
    if (look.disabled)
        return box;
    std::vector<gui::Shadow> shadows;
    if (look.focused)
        shadows.push_back({Theme::focus_ring(t), {}, 0, 3, false});
    shadows.push_back({theme::with_opacity(gui::black(), t.dark ? 0.24f : 0.04f), {0, 1}, 1, 0, false});
    box = std::move(box).shadow(std::move(shadows)).cursor(gui::CursorStyle::Text);
    // While focused there is no hover look, as its border colour would replace the accent one.
    if (!look.focused) {
        gui::StyleRefinement hover;
        hover.border_color = t.faint;
        box = std::move(box).hover(hover);
    }
    // The handler holds its own copy of the entity handle, since it runs after this call has
    // returned. It covers the padding too, so a press beside the text still reaches the field.
    return std::move(box).on_mouse_down(gui::MouseButton::Left,
                                        [field](gui::MouseDownEvent const& e, gui::EventControl&, gui::Window& w, gui::App& app) {
                                            field.update(app, [&](field::TextField& f, gui::Context<field::TextField>& cx) { f.press(e, w, cx); });
                                        });
}

gui::Div labeled(std::optional<std::string> const& label, gui::Div box, std::optional<float> width, FieldLook const& look) {
    auto column = gui::div().flex().flex_col().gap(6 * look.theme.scale);
    // The width applies to the whole column, and the box fills it at 100 percent.
    column = width ? std::move(column).w(*width * look.theme.scale) : std::move(column).w(gui::percent(100));
    if (label) {
        auto t = Text::make(*label);
        t.variant = TextVariant::Small;
        t.weight = Weight::Medium;
        t.tone = look.disabled ? ToneName::Faint : ToneName::Ink2;
        column = std::move(column).child(t.render(look.theme));
    }
    return std::move(column).child(std::move(box));
}

}

gui::Div Input::render(gui::Window& window, gui::App& app) && {
    auto look = FieldLook::read(field, disabled, window, app);
    auto const& t = look.theme;
    // The accessible name is the explicit name, else the label, else the placeholder.
    auto box = input::field_box(field, look).h(dense(34, t)).items_center().gap(8 * t.scale)
                   .accessible({gui::Role::TextField, name.value_or(label.value_or(look.placeholder)), {}, {}, look.disabled, false, {}});
    if (kind == InputKind::Search)
        box = std::move(box).child(Icon{icons::IconName::Search, 15, ToneName::Muted, std::nullopt}.render(t));
    // The zero minimum width lets the field shrink beside the icon instead of pushing the box
    // wider.
    box = std::move(box).child(gui::div().flex_1().min_w(gui::px(0)).child(gui::view(field)));
    return input::labeled(label, std::move(box), width, look);
}

gui::Div TextArea::render(gui::Window& window, gui::App& app) && {
    auto look = FieldLook::read(field, disabled, window, app);
    // Vertical padding in place of Input's fixed height, so the box grows with the field's lines.
    float v = dense(8, look.theme);
    auto box = input::field_box(field, look).py(v)
                   .accessible({gui::Role::TextField, label.value_or(name.value_or(look.placeholder)), {}, {}, look.disabled, false, {}})
                   .child(gui::div().flex_1().min_w(gui::px(0)).child(gui::view(field)));
    return input::labeled(label, std::move(box), width, look);
}

}
