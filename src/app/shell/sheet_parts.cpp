/*
 * Builds the pieces sheets are put together from: the card on its scrim, titles, lines of text,
 * rows of buttons, choices, check boxes and field boxes. Each function makes a new element from
 * its arguments and keeps no state; what is chosen, checked or typed is passed in at each call,
 * and a press only reports the wanted value to the caller's handler. title(), cut_line(),
 * notice_line() and field_box() set their text through line(), so its look is changed there.
 * checkbox() goes through button(), while segmented() fills in its kit buttons itself.
 */
#include "app/shell/sheet_parts.h"

#include "app/shell/frames.h"

#include "ui/kit/display.h"

namespace zorv_mac::shell::sheets {

namespace kit = zorv_ui::kit;

// Returns the scrim with the card inside it, not the card alone, so the caller places the result
// as a whole layer. The card keeps the given width, because it may not shrink.
gui::Div sheet(std::string const& id, float width, std::vector<gui::Element> children, Theme const& theme,
               std::optional<gui::FocusHandle> focus) {
    auto card = gui::div().id(id).w(width).flex_shrink_none().flex().flex_col().gap(14).p(20).bg(theme.panel)
                    .border(1, theme.line).rounded(14).text_color(theme.ink).text_size(13)
                    .accessible({gui::Role::Dialog});  // named by its title
    // Without a handle the card tracks no focus of its own.
    if (focus)
        card = std::move(card).track_focus(*focus);
    for (auto& child : children)
        card = std::move(card).child(std::move(child));
    // Zero insets on all four sides stretch the scrim over its whole container. The room's id is
    // derived from the card's, as in "shared-spaces-sheet-room", so sheets need distinct ids.
    return gui::div().absolute().inset(gui::Edges<gui::Length>::all(gui::px(0))).bg(theme.scrim)
        .child(overlays::sheet_room(id + "-room", overlays::swallow(std::move(card))));
}

gui::Div title(std::string const& title_text, std::optional<std::string> const& subtitle, Theme const& theme) {
    // A flex item doesn't shrink below its content by default; the zero minimum width lets a long
    // title wrap instead of pushing its neighbours out.
    auto column = gui::div().flex().flex_col().gap(4).flex_1().min_w(gui::px(0))
                      .child(line(title_text, 16, theme.ink, 600).accessible({gui::Role::Heading, title_text}));
    if (subtitle)
        column = std::move(column).child(line(*subtitle, 12.5f, theme.ink2));
    return column;
}

gui::Div line(std::string const& text, float size, gui::Hsla color, int weight) {
    return gui::div().text_size(size).text_color(color).font_weight(weight).child(gui::text(text));
}

gui::Div cut_line(std::string const& text, float size, gui::Hsla color, int weight) {
    // The three go together: the zero minimum lets the line become narrower than its text, and the
    // hidden overflow gives the ellipsis an edge to cut at.
    return line(text, size, color, weight).min_w(gui::px(0)).overflow_x_hidden().text_ellipsis();
}

gui::Div buttons(std::vector<gui::Element> items) {
    auto row = gui::div().flex().flex_row().gap(8).justify(gui::Justify::End);
    for (auto& item : items)
        row = std::move(row).child(std::move(item));
    return row;
}

gui::Div notice_line(zorv_ui::icons::IconName icon, gui::Hsla tone, std::string const& text, Theme const& theme) {
    // Aligned to the start so that the icon stays beside the first line when the text wraps; the
    // icon keeps its size and the text takes the remaining width.
    return gui::div().flex().flex_row().items(gui::AlignItems::Start).gap(8)
        .child(gui::div().flex_shrink_none().child(overlays::icon(icon, 14, tone)))
        .child(line(text, 12.5f, theme.ink2).flex_1().min_w(gui::px(0)));
}

gui::Element button(gui::Window& window, gui::App& app, std::string const& id, std::string const& label,
                    kit::ButtonVariant variant, Handler press, bool disabled, kit::ButtonSize size,
                    std::optional<zorv_ui::icons::IconName> icon, std::optional<gui::Accessibility> access) {
    auto b = kit::Button::make(id).label(label).on_press(std::move(press));
    b.icon = icon;
    b.access = std::move(access);
    b.variant = variant;
    b.disabled = disabled;
    b.size = size;
    return std::move(b).render(window, app);
}

// The option whose value equals `chosen` is drawn as primary; if none matches, none is marked.
// Values must differ within one row, since they form the button ids: "role" with the value
// "editor" gives "role-editor". Pressing the chosen option calls `change` again with the same
// value.
gui::Div segmented(gui::Window& window, gui::App& app, std::string const& id, std::vector<Option> const& options,
                   std::string const& chosen, bool disabled, std::function<void(std::string const&)> change,
                   std::string const& name) {
    auto row = gui::div().id(id).flex().flex_row().gap(4).accessible({gui::Role::RadioGroup, name, {}, {}, disabled});
    for (auto const& option : options) {
        // Copied for the handler, which runs after `options` may be gone.
        auto value = option.value;
        bool on = option.value == chosen;
        // Each option a radio button to a screen reader, the chosen one checked.
        auto b = kit::Button::make(id + "-" + option.value).label(option.label)
                     .on_press([change, value](gui::Window&, gui::App&) { change(value); });
        b.variant = on ? kit::ButtonVariant::Primary : kit::ButtonVariant::Secondary;
        b.disabled = disabled;
        b.size = kit::ButtonSize::Sm;
        b.access = gui::Accessibility{gui::Role::Radio, option.label, on, {}, disabled, on};
        row = std::move(row).child(std::move(b).render(window, app));
    }
    return row;
}

// Reports the opposite of the state it was drawn with, not of a state read at the press. Drawn
// checked, it calls `change(false)`, and a second press before the next drawing calls
// `change(false)` again.
gui::Element checkbox(gui::Window& window, gui::App& app, std::string const& id, std::string const& label, bool checked,
                      bool disabled, std::function<void(bool)> change) {
    // The box drawn as a glyph; to a screen reader a check box named by its label alone.
    return button(window, app, id, (checked ? "\xE2\x98\x91 " : "\xE2\x98\x90 ") + label, kit::ButtonVariant::Ghost,
                  [change, checked](gui::Window&, gui::App&) { change(!checked); }, disabled, kit::ButtonSize::Sm, std::nullopt,
                  gui::Accessibility{gui::Role::Checkbox, label, checked, std::nullopt, disabled});
}

gui::Div avatar(live::Live::Member const& member, float size, gui::Window& window, gui::App& app) {
    kit::Avatar a;
    a.name = member.name;
    // A member without a colour leaves the avatar's default in place.
    if (member.color)
        a.colour = kit::display::Fill(*member.color);
    a.size = size;
    return a.render(window, app);
}

// Corner and letter scale with the tile: a size of 44 gives a radius of 11 and text of 20.
gui::Div letter_tile(std::string const& letter, float size, Theme const& theme) {
    return gui::div().w(size).h(size).flex_shrink_none().rounded(size / 4).bg(theme.accent_soft).flex().items_center()
        .justify(gui::Justify::Center).text_size(size / 2.2f).font_weight(600).child(gui::text(letter));
}

// With a `field`, the box wraps that live element and ignores `text` and `placeholder`. Without
// one it draws plain text, the placeholder in the muted colour when `text` is empty, and has no
// text field role.
gui::Div field_box(std::string const& id, std::string const& name, std::string const& text, std::string const& placeholder,
                   Theme const& theme, std::optional<gui::Element> field) {
    auto box = gui::div().id(id).h(30).px_(10).flex().items_center().border(1, theme.line).rounded(8).bg(theme.bg).overflow_hidden();
    if (field)
        return std::move(box).text_size(13).text_color(theme.ink).accessible({gui::Role::TextField, name})
            .child(gui::div().flex_1().min_w(gui::px(0)).child(std::move(*field)));
    return std::move(box).child(line(text.empty() ? placeholder : text, 13, text.empty() ? theme.muted : theme.ink));
}

}
