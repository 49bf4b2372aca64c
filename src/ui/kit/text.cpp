/*
 * Lays the variant's style down first, then applies each field that is set over it, so a weight
 * given here overrides the variant's own; the string goes in last as the box's child.
 */
#include "ui/kit/text.h"

namespace zorv_ui::kit {

gui::Div Text::render(Theme const& theme) const {
    // A column, so the text takes the box's width: alignment and the ellipsis work across it.
    auto box = text_variant(gui::div().flex_col(), variant, theme);
    gui::TextAlign a = align == TextAlign::Center ? gui::TextAlign::Center : align == TextAlign::End ? gui::TextAlign::End : gui::TextAlign::Start;
    // The zero minimum width lets the box shrink below its content inside a flex row; without it
    // long text would push the row wider instead of being cut.
    box = std::move(box).text_color(tone_color(tone, theme)).text_align(a).min_w(gui::px(0));
    if (weight)
        box = std::move(box).font_weight(weight_value(*weight));
    if (mono)
        box = family(std::move(box), theme.fonts.mono, theme);
    if (numeric)
        box = std::move(box).font_features(tabular_numbers());
    if (strike)
        box = std::move(box).line_through();
    if (truncate)
        box = std::move(box).overflow_hidden().text_ellipsis();
    else if (lines)
        box = std::move(box).line_clamp(*lines).overflow_hidden();
    return std::move(box).child(gui::text(text));
}

gui::Div Text::render(gui::Window const& window, gui::App& app) const { return render(Theme::of(window, app)); }

}
