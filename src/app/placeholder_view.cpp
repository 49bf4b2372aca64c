/*
 * Lays out two lines of text in a centred column that fills the window, reading the appearance on
 * each call, so the colours follow a switch only when the view is built again.
 */
#include "app/placeholder_view.h"

namespace zorv_mac {

gui::Element placeholder_view(gui::Window& window, gui::App&) {
    bool dark = window.appearance() == gui::Appearance::Dark;
    // Light and dark use the same two colours with ink and background exchanged.
    auto background = dark ? gui::rgb(0x1c1c1e) : gui::rgb(0xf5f5f4);
    auto ink = dark ? gui::rgb(0xf5f5f4) : gui::rgb(0x1c1c1e);
    return gui::div().id("placeholder").flex().flex_col().items_center().justify(gui::Justify::Center).gap(12)
        .size_full().bg(background).text_color(ink)
        .child(gui::div().text_size(32).font_weight(600).child(gui::text("tallowin")))
        .child(gui::div().text_size(15).child(gui::text("The window works; the screens come next.")));
}

}
