/*
 * Builds the stateless pieces that the Settings pages are put together from. Each function returns
 * a gui::Div by value and callers move it back in to chain more children, so a page grows from
 * page() through section() to rows and notes. Headers, notes and rows share a 16 px side inset and
 * draw their dividers as one-sided 1 px borders: a header below itself, a row or a note above
 * itself. Nothing here handles input or keeps anything between frames.
 */
#include "app/screens/settings/furniture.h"

#include "app/screens/settings/settings.h"

#include "ui/kit/icon.h"

#include "gui/image.h"

#include <utility>

namespace zorv_mac::settings {

namespace {

// Takes the sides clockwise from the top, so edges(6, 0, 0, 0) is a top margin alone.
gui::Edges<gui::Length> edges(float top, float right, float bottom, float left) {
    return {gui::px(top), gui::px(right), gui::px(bottom), gui::px(left)};
}

}

gui::Div text(std::string content, gui::Hsla color, float size) {
    return gui::div().text_color(color).text_size(size).child(gui::text(std::move(content)));
}

// The zero minimum width lets a flex parent squeeze the text below its natural width; without it a
// long text could push its neighbours aside instead of ending in an ellipsis.
gui::Div line(std::string content, gui::Hsla color, float size) {
    return gui::div().min_w(gui::px(0)).overflow_hidden().text_color(color).text_size(size).text_ellipsis()
        .child(gui::text(std::move(content)));
}

// The icon is square and refuses to shrink, so a long text beside it gives way instead.
gui::Div icon(IconName name, float size, gui::Hsla color, std::optional<float> stroke) {
    return gui::svg(zorv_ui::kit::icon::svg_with_stroke(name, stroke), color).w(size).h(size).flex_shrink_none();
}

// A radius of half the size turns the square into a circle: 8 px gets a radius of 4.
gui::Div dot(float size, gui::Hsla color) {
    return gui::div().w(size).h(size).rounded(size / 2).bg(color).flex_shrink_none();
}

// A thin wash of the theme's own ink, so it follows the theme: 7% on a dark one, 4.5% on a light
// one.
gui::Hsla hover_fill(Theme const& theme) { return zorv_ui::theme::with_opacity(theme.ink, theme.dark ? 0.07f : 0.045f); }

// The column's id, padding, gap and title style are the same as in not_in_tallowin_yet; change
// both together, or the title jumps when the person moves between pages.
gui::Div page(Theme const& theme, nav::SettingsPage which, std::string subtitle) {
    auto header = gui::div().flex().flex_col()
                      .child(gui::div().text_size(26).font_weight(600).line_height(1.15f).text_color(theme.ink)
                                 .child(gui::text(std::string(page_label(which)))))
                      .child(gui::div().margin(edges(6, 0, 0, 0)).max_w(gui::px(640)).text_size(13.5f).text_color(theme.ink2)
                                 .child(gui::text(std::move(subtitle))));
    return gui::div().id("settings-page").flex().flex_col().flex_shrink_none().padding(edges(28, 36, 28, 36)).gap(22)
        .child(std::move(header));
}

gui::Div section_header(Theme const& theme, std::string title) {
    return gui::div().flex().flex_row().items_center().padding(edges(12, 16, 12, 16)).gap(10)
        .border_widths({0, 0, 1, 0}, theme.line)
        .child(gui::div().text_size(13.5f).font_weight(600).text_color(theme.ink).child(gui::text(std::move(title))));
}

// Clipping the overflow keeps square-cornered children, such as the filled strip of a note, inside
// the 12 px rounding.
gui::Div section_card(Theme const& theme) {
    return gui::div().flex().flex_col().max_w(gui::px(760)).min_w(gui::px(0)).shrink().border(1, theme.line).rounded(12)
        .overflow_hidden();
}

gui::Div section(Theme const& theme, std::string title) {
    return section_card(theme).child(section_header(theme, std::move(title)));
}

gui::Div section_note(Theme const& theme, IconName name, std::string note) {
    return gui::div().flex().flex_row().items_center().padding(edges(12, 16, 12, 16)).gap(8)
        .border_widths({1, 0, 0, 0}, theme.line).bg(theme.raised)
        .child(icon(name, 14, theme.muted))
        .child(gui::div().flex_1().min_w(gui::px(0)).text_size(12).text_color(theme.muted).child(gui::text(std::move(note))));
}

gui::Div section_text(std::string content, gui::Hsla color) {
    return gui::div().padding(edges(14, 16, 14, 16)).text_size(13).text_color(color).child(gui::text(std::move(content)));
}

gui::Div notice_line(Theme const& theme, IconName name, std::string body) {
    return gui::div().flex().flex_row().items_center().gap(8).child(icon(name, 14, theme.warn))
        .child(gui::div().flex_1().min_w(gui::px(0)).text_size(12.5f).text_color(theme.ink2).child(gui::text(std::move(body))));
}

// The element ids come from the label: "Name" gives "setting-Name", "setting-Name-label" and
// "setting-Name-control". Rewording a label therefore renames its ids, and two rows with one label
// on a page would share them. The control is moved out, so a row can be rendered once.
gui::Div SettingRow::render() && {
    auto const id = "setting-" + label;
    auto main = gui::div().flex().flex_row().items_center().gap(16)
                    .child(gui::div().id(id + "-label").w(150).flex_shrink_none().text_size(13).text_color(theme.ink2)
                               .child(gui::text(label)))
                    .child(std::move(control).id(id + "-control").flex_1().min_w(gui::px(0)).flex().flex_row().items_center().gap(10));
    auto row = gui::div().id(id).flex().flex_col().padding(edges(10, 16, 10, 16)).min_h(gui::px(52)).gap(4).justify(gui::Justify::Center)
                   .child(std::move(main));
    // The first row goes without a line because the section header above it already draws one
    // along its bottom edge.
    if (!first)
        row = std::move(row).border_widths({1, 0, 0, 0}, theme.line);
    // The hint's left inset of 166 px is the label's 150 px plus the 16 px gap, which sets it
    // under the control; change the three together.
    if (hint)
        row = std::move(row).child(gui::div().id(id + "-hint").padding(edges(0, 0, 0, 166)).text_size(12).line_height(1.45f).text_color(theme.muted)
                                       .child(gui::text(*hint)));
    return row;
}

gui::Div not_in_tallowin_yet(nav::SettingsPage which, std::string sentence, Theme const& theme) {
    auto body = gui::div().flex().flex_col().flex_1().min_w(gui::px(0))
                    .child(gui::div().text_size(13).font_weight(600).text_color(theme.ink).child(gui::text("Not in tallowin yet")))
                    .child(gui::div().margin(edges(2, 0, 0, 0)).text_size(13).line_height(1.5f).text_color(theme.ink2)
                               .child(gui::text(std::move(sentence))));
    auto box = gui::div().id("not-yet").flex().flex_row().items(gui::AlignItems::Start).max_w(gui::px(760))
                   .padding(edges(14, 16, 14, 16)).gap(12).rounded(12).border(1.5f, theme.line2).border_dashed().bg(theme.raised)
                   .child(icon(IconName::Clock, 16, theme.muted).margin(edges(1, 0, 0, 0)))
                   .child(std::move(body));
    return gui::div().id("settings-page").flex().flex_col().flex_shrink_none().padding(edges(28, 36, 28, 36)).gap(22)
        .child(gui::div().text_size(26).font_weight(600).line_height(1.15f).text_color(theme.ink)
                   .child(gui::text(std::string(page_label(which)))))
        .child(std::move(box));
}

}
