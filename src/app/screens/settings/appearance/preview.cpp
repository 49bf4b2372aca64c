// The preview column: a sample card drawn with the kit under the edited theme, the design
// tokens apps receive, and the contrast of the four pairs approval sheets rely on.
#include "app/screens/settings/appearance/appearance.h"
#include "app/screens/settings/furniture.h"
#include "app/screens/settings/logic.h"

#include "core/theme/contrast.h"
#include "ui/kit/button.h"
#include "ui/kit/display.h"
#include "ui/theme/themed.h"

#include <cmath>
#include <utility>

namespace zorv_mac::settings::appearance::preview {

namespace {

using zorv_core::theme::Color;
using zorv_core::theme::Density;
using zorv_core::theme::Role;

float stepped(Density density, float compact, float regular, float roomy, float scale) {
    switch (density) {
    case Density::Compact: return compact * scale;
    case Density::Regular: return regular * scale;
    case Density::Roomy: return roomy * scale;
    }
    return regular * scale;
}

// Doubling, rounding and halving snaps to steps of 0.5: 12.3 becomes 24.6, then 25, then 12.5.
float half_pixel(float v) { return std::round(v * 2.0f) / 2.0f; }

// A token without a colour is drawn without a swatch. The value is the text shown in either case,
// so for a colour it holds the hex form.
struct Token {
    std::string name;
    std::optional<Color> colour;
    std::string value;
};

}

// The kit's buttons and the progress bar are given no theme when they render, just the window and
// the app. They have to be rendered inside the callback, where the edited theme is in force, or
// they would take the page's look. The callback borrows local variables, so it must run before
// this function returns.
gui::Element live(Edited const& edited, gui::Window& window, gui::App& app) {
    auto const& t = edited.theme;
    return zorv_ui::theme::themed(app, t, [&]() -> gui::Element {
        auto const d = t.density;
        // This is the base size of the sample. The amount is drawn at 12/13 of it, so a base of 14
        // gives 12.92, which half_pixel turns into 13.
        float const size = t.text_scale[2];
        auto money = std::string(t.fonts.mono);
        // Samples of the look, not controls: no press, no Tab stop, and to a screen reader
        // buttons that do nothing.
        auto sample = [](std::string label) {
            return gui::Accessibility{gui::Role::Button, std::move(label), std::nullopt, std::nullopt, true};
        };
        auto approve = zorv_ui::kit::Button::make("preview-approve").label("Approve");
        approve.keyboard_reachable = false;
        approve.access = sample("Approve");
        approve.size = zorv_ui::kit::ButtonSize::Sm;
        approve.variant = zorv_ui::kit::ButtonVariant::Primary;
        approve.icon = IconName::Check;
        auto later = zorv_ui::kit::Button::make("preview-later").label("Later");
        later.keyboard_reachable = false;
        later.access = sample("Later");
        later.size = zorv_ui::kit::ButtonSize::Sm;
        // The progress bar takes its tone from the same named tile colour as the icon tile below,
        // so the two match under any edited theme.
        auto const green = zorv_ui::theme::Theme::app_tile(t, "green").first;
        // The corner follows the theme's medium radius at a ratio of 10 to 9, so a radius of 9
        // gives 10. Padding and gaps follow the density and the scale, which makes both
        // adjustments visible in the sample.
        auto card = gui::div().flex().flex_col().p(stepped(d, 10, 12, 14, t.scale)).gap(stepped(d, 9, 10, 12, t.scale))
                        .rounded(t.radii.md * 10.0f / 9.0f).bg(t.panel).border(1, t.line)
                        .child(gui::div().flex().flex_row().items_center().gap(stepped(d, 7, 8, 9, t.scale))
                                   .child(zorv_ui::kit::Tile{std::string("green"), 22, IconName::Yen}.render(t))
                                   .child(gui::div().font_family(std::string(t.fonts.sans)).text_size(half_pixel(size)).font_weight(600)
                                              .line_height(1.45f).text_color(t.ink).child(gui::text("Budget")))
                                   .child(gui::div().flex_1())
                                   .child(gui::div().font_family(money).text_size(half_pixel(size * 12.0f / 13.0f)).text_color(t.muted)
                                              .child(gui::text("¥182,400"))))
                        .child(zorv_ui::kit::Progress{"preview-progress", 0.83f, zorv_ui::kit::Tone::of_color(green), false}.render(window, app))
                        .child(gui::div().flex().flex_row().items_center().gap(stepped(d, 5, 6, 7, t.scale))
                                   .child(std::move(approve).render(window, app))
                                   .child(std::move(later).render(window, app))
                                   .child(gui::div().flex_1())
                                   .child(zorv_ui::kit::Badge{std::nullopt, "Needs you", zorv_ui::kit::Tone(zorv_ui::kit::ToneName::Accent),
                                                              IconName::Shield}
                                              .render(t)));
        // The frame around the sample keeps fixed spacing, so just the card inside it reacts to
        // the density. Its background is the edited theme's, which shows the panel colour against
        // the ground it will lie on.
        return gui::div().id("preview-live").flex().flex_col().p(12).gap(10).rounded(12).bg(t.bg).border(1, t.line)
            .child(gui::div().flex().flex_row().items_center().gap(8).child(icon(IconName::Eye, 13, t.muted))
                       .child(text("Live preview, as apps will draw it", t.muted, 11.5f)))
            .child(std::move(card));
    });
}

// The values listed come from the edited theme, while the frame, the text and the font of the list
// come from the page's theme. The list therefore stays readable while a theme is being changed.
gui::Div tokens(Edited const& edited, Theme const& theme) {
    auto const& colors = edited.core.colors;
    auto const gap = edited.theme.density == Density::Compact ? 7.0f : edited.theme.density == Density::Roomy ? 9.0f : 8.0f;
    // The label of the sans font is found by using the enumeration value as an index, so
    // sans_labels must keep the order of the enumeration and cover all of it.
    std::vector<Token> const list{
        {"accent", colors[Role::Accent], Color::hex(colors[Role::Accent])},
        {"panel", colors[Role::Panel], Color::hex(colors[Role::Panel])},
        {"ink", colors[Role::Ink], Color::hex(colors[Role::Ink])},
        {"border", colors[Role::Line], Color::hex(colors[Role::Line])},
        {"radius md", std::nullopt, px_text(edited.theme.radii.md)},
        {"gap 4", std::nullopt, px_text(gap)},
        {"sans", std::nullopt, std::string(sans_labels[static_cast<std::size_t>(edited.resolved.sans)])},
    };
    auto const mono = std::string(theme.fonts.mono);
    auto grid = gui::div().grid(2);
    auto cell = [&](std::size_t i) {
        auto c = gui::div().flex().flex_row().items_center().gap(8).padding({gui::px(7), gui::px(12), gui::px(7), gui::px(12)})
                     .min_w(gui::px(0));
        // Lines are drawn just between cells. Cell 0 has none, cell 1 has one on its left, cell 2
        // one above and cell 3 both, so the outer edge is left to the box's own border.
        gui::Edges<float> border{i > 1 ? 1.0f : 0.0f, 0, 0, i % 2 == 1 ? 1.0f : 0.0f};
        return std::move(c).border_widths(border, theme.line);
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto const& token = list[i];
        auto c = cell(i).id("token", static_cast<std::int64_t>(i))
                     .child(gui::div().flex_1().min_w(gui::px(0)).text_size(11.5f).text_color(theme.muted).font_family(mono)
                                .child(gui::text(token.name)));
        if (token.colour) {
            auto const fill = zorv_ui::theme::hsla(token.colour->rgba);
            c = std::move(c).child(gui::div().w(12).h(12).rounded(4).bg(fill).flex_shrink_none()
                                       .shadow({gui::Shadow{zorv_ui::theme::with_opacity(fill, 0.12f), {0, 0}, 0, 1, false}}));
        }
        c = std::move(c).child(gui::div().flex_shrink_none().text_size(11.5f).text_color(theme.ink).font_family(mono)
                                   .child(gui::text(token.value)));
        grid = std::move(grid).child(std::move(c));
    }
    // The list holds 7 tokens, and 7 + 26 makes the 33 named in the title. Both numbers are fixed
    // text, so a change to the list means changing this one too. As the eighth cell it also fills
    // the right half of the last row.
    grid = std::move(grid).child(cell(list.size()).child(text("and 26 more", theme.muted, 11.5f)));
    return gui::div().id("preview-tokens").flex().flex_col().rounded(12).border(1, theme.line).overflow_hidden()
        .child(gui::div().flex().flex_row().items_center().justify(gui::Justify::SpaceBetween)
                   .padding({gui::px(9), gui::px(12), gui::px(9), gui::px(12)}).bg(theme.raised).border_widths({0, 0, 1, 0}, theme.line)
                   .child(text("What apps see", theme.muted, 12)).child(text("33 tokens", theme.muted, 12)))
        .child(std::move(grid));
}

// The ratios are measured on the colours of the edited theme, in the mode the window is in, and
// the rows are drawn with the page's theme. A poor edited theme thus can't make its own warning
// unreadable.
gui::Div contrast(Edited const& edited, Theme const& theme) {
    auto box = gui::div().id("preview-contrast").flex().flex_col().gap(6).padding({gui::px(10), gui::px(12), gui::px(12), gui::px(12)})
                   .rounded(12).border(1, theme.line)
                   .child(gui::div().flex().flex_row().items_center().gap(6).child(icon(IconName::Shield, 13, theme.muted))
                              .child(text("Contrast check for approval sheets", theme.muted, 12)));
    auto const rows = zorv_core::theme::contrast::contrasts(edited.core.colors);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto const& r = rows[i];
        // One mark decides the colour, the icon and the note of the row, so the three can't
        // disagree. Whatever is neither a pass nor a pass for large text falls through to the
        // warning.
        auto const mark = contrast_mark(r.ratio);
        gui::Hsla colour = mark == ContrastMark::Passes ? theme.ok : mark == ContrastMark::LargeOnly ? theme.muted : theme.bad;
        auto mark_icon = mark == ContrastMark::Passes    ? icon(IconName::Check, 13, colour, 2.1f)
                         : mark == ContrastMark::LargeOnly ? icon(IconName::Dots, 13, colour, 2.1f)
                                                           : icon(IconName::Warning, 13, colour);
        // The id of the icon contains the number of the mark, so it changes when the result does,
        // while the row's own id depends on its place alone.
        auto line_row = gui::div().id("contrast", static_cast<std::int64_t>(i)).flex().flex_row().items_center().gap(8)
                            .child(std::move(mark_icon).id("contrast-mark-" + std::to_string(static_cast<int>(mark)), static_cast<std::int64_t>(i)))
                            .child(gui::div().flex_1().min_w(gui::px(0)).text_size(12.5f).text_color(theme.ink)
                                       .child(gui::text(std::string(zorv_core::theme::Contrast::label(r.pair)))))
                            .child(gui::div().flex_shrink_none().text_size(12).text_color(theme.ink).font_family(std::string(theme.fonts.mono))
                                       .child(gui::text(zorv_core::theme::Contrast::ratio_text(r.ratio))));
        // Some marks may have no note, and then the row ends with the ratio. The note takes the
        // colour of the icon.
        if (auto note = contrast_note(mark))
            line_row = std::move(line_row).child(gui::div().flex_shrink_none().text_size(11).text_color(colour).child(gui::text(std::string(*note))));
        box = std::move(box).child(std::move(line_row));
    }
    return box;
}

}
