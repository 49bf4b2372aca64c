/*
 * Draws a picked colour as a ringed dot and pairs it with an ink.
 */
#include "ui/kit/swatch.h"

namespace zorv_ui::kit {

// The ring is stronger on dark themes; without flex_shrink_none a tight row could squeeze the
// dot's width.
gui::Div Swatch::render(Theme const& theme) const {
    float side = size * theme.scale;
    gui::Shadow ring{theme::with_opacity(theme.ink, theme.dark ? 0.22f : 0.14f), {}, 0, 1, true};
    return gui::div().w(side).h(side).flex_shrink_none().rounded(9999).bg(theme::hsla(colour.rgba)).shadow({ring});
}

swatch::Picked swatch::Picked::of(zorv_core::theme::Color colour) {
    return {theme::hsla(colour.rgba), theme::hsla(zorv_core::theme::Color::ink_on_it(colour).rgba)};
}

}
