/*
 * Builds the styled boxes that menus, sheets and form fields are made of, each returned by value
 * for the caller to fill and extend. The functions keep no state: colours come from the theme or
 * colour passed in, so a theme change shows when the caller builds again. Both panel builders end
 * in swallow, which makes a press inside them stop there, while sheet_room supplies the scrolling
 * layer a finished sheet is put into.
 */
#include "app/shell/frames.h"

#include <utility>

namespace zorv_mac::shell::overlays {

namespace {
using gui::px;
using zorv_ui::kit::Tone;
}

gui::StyleRefinement hover_fill(gui::Hsla color) {
    gui::StyleRefinement r;
    r.background = gui::Fill{color, {}};
    return r;
}

gui::Div swallow(gui::Div element) {
    // The lambda captures nothing, so one copy can be registered for each button. A listener
    // answers to a single button, which is why both are named; presses of other buttons are not
    // stopped here.
    auto stop = [](gui::MouseDownEvent const&, gui::EventControl& control, gui::Window&, gui::App&) {
        control.stop_propagation();
    };
    return std::move(element).on_mouse_down(gui::MouseButton::Left, stop).on_mouse_down(gui::MouseButton::Right, stop);
}

gui::Div menu_panel(Theme const& theme, float width) {
    // In the dark theme the border takes the panel's own colour and so disappears into the fill,
    // but it stays 1 px wide, so the menu measures the same in both themes. The sheet panel does
    // the reverse and shows its line in the dark theme.
    auto panel = gui::div().flex().flex_col().w(width).p(5).gap(1).rounded(10).bg(theme.panel)
                     .border(1, theme.dark ? theme.panel : theme.line).shadow(Theme::shadow_menu(theme))
                     .text_size(13).text_color(theme.ink).accessible({gui::Role::Menu});
    return swallow(std::move(panel));
}

gui::Div menu_item(std::string id, Theme const& theme) {
    return gui::div().id(std::move(id)).h(menu_row_height).flex_shrink_none().flex().flex_row().items_center().px_(8).gap(9)
        .rounded(6).cursor(gui::CursorStyle::Pointer).hover({gui::Fill{theme.sel, {}}, {}, {}, {}})
        .accessible({gui::Role::MenuItem});
}

gui::Div icon_slot(gui::Div inner) {
    return gui::div().w(22).h(22).flex_shrink_none().flex().items_center().justify(gui::Justify::Center).child(std::move(inner));
}

gui::Div sheet(Theme const& theme) {
    auto panel = gui::div().flex().flex_col().w(sheet_width).p(22).gap(16).rounded(16).bg(theme.panel)
                     .border(1, theme.dark ? theme.line : theme.panel).shadow(Theme::shadow_pop(theme))
                     .accessible({gui::Role::Dialog});  // named by its title
    return swallow(std::move(panel));
}

gui::Div sheet_room(std::string id, gui::Element sheet) {
    // The column is at least the window's height, so a short sheet is centred in it; a
    // taller one makes it grow instead, and the room scrolls it from its top.
    auto column = gui::div().flex_shrink_none().w(gui::percent(100)).min_h(gui::percent(100)).py(24).flex().flex_col()
                      .items_center().justify(gui::Justify::Center).child(std::move(sheet));
    return gui::div().id(std::move(id)).absolute().inset(gui::Edges<gui::Length>::all(px(0))).overflow_y_scroll().flex()
        .flex_col().child(std::move(column));
}

gui::Div sheet_title(Theme const& theme, std::string title, std::string subtitle) {
    // The title is copied into the label because the heading's accessible name needs it too; the
    // subtitle has one use and is moved.
    auto heading = label(title, theme.ink, 16, 600).accessible({gui::Role::Heading, title});
    return gui::div().flex().flex_col().gap(4)
        .child(std::move(heading))
        .child(label(std::move(subtitle), theme.muted, 13));
}

gui::Div menu_separator(Theme const& theme) {
    return gui::div().h(1).flex_shrink_none().margin(gui::Edges<gui::Length>::all(px(4))).bg(theme.line);
}

gui::Div label(std::string text, gui::Hsla color, float size, int weight) {
    return gui::div().text_color(color).text_size(size).font_weight(weight).child(gui::text(std::move(text)));
}

gui::Div cut_label(std::string text, gui::Hsla color, float size, int weight) {
    // The zero minimum width lets the box shrink below the width of its text. Without it a long
    // text would push its neighbours aside and not reach the ellipsis.
    return gui::div().flex_1().min_w(px(0)).overflow_x_hidden().text_ellipsis().text_color(color).text_size(size)
        .font_weight(weight).child(gui::text(std::move(text)));
}

gui::Div kbd(std::string keys, Theme const& theme) {
    return gui::div().flex_shrink_none().h(20).px_(6).flex().items_center().rounded(5).bg(theme.sunk)
        .border_widths({1, 1, 2, 1}, theme.line).text_size(11).font_weight(500).text_color(theme.muted)
        .child(gui::text(std::move(keys)));
}

gui::Div icon(zorv_ui::icons::IconName name, float size, gui::Hsla color, std::optional<float> stroke) {
    return zorv_ui::kit::Icon{name, size, Tone::of_color(color), stroke}.render(Theme::built_in_light());
}

gui::Div field_stand_in(std::string id, std::string title, std::string const& text, std::string const& placeholder,
                        Theme const& theme, std::optional<gui::Element> field) {
    // The faint placeholder colour below is used when the kept text is empty and no field view was
    // passed; a field view gets the ink colour even while this text is empty.
    bool empty = text.empty();
    auto inside = gui::div().flex_1().min_w(px(0)).overflow_x_hidden();
    auto box = gui::div().id(std::move(id));
    // The title is copied into the accessible name here, before the label above the box moves it
    // out, so this step has to stay ahead of the return.
    if (field) {
        inside = std::move(inside).child(std::move(*field));
        // A screen reader reads the box as a text field named by its label, holding the
        // field's text and focus.
        box = std::move(box).accessible({gui::Role::TextField, title, {}, {}, false, false, {}});
    } else {
        inside = std::move(inside).text_ellipsis().child(gui::text(empty ? placeholder : text));
    }
    return gui::div().flex().flex_col().gap(6)
        .child(label(std::move(title), theme.ink2, 12, 500))
        .child(std::move(box).h(32).px_(10).flex().items_center().rounded(8).bg(theme.panel).border(1, theme.line)
                   .shadow(Theme::shadow_control(theme)).text_size(13).text_color(empty && !field ? theme.faint : theme.ink)
                   .child(std::move(inside)));
}

// The search ends at the first space with the open id, whether or not it holds the app. A missing
// space and a missing app both reach the last line, so an unknown app "x" is shown as "x" and the
// result is not blank for a known id.
std::string app_name(std::vector<live::workspace::Space> const& spaces, std::string_view open_space, std::string_view app_id) {
    for (auto const& space : spaces)
        if (space.id == open_space) {
            if (auto const* app = space.app(app_id))
                return app->manifest.name;
            break;
        }
    return std::string(app_id);
}

}
